/*
 * Holds a fixed table of the demuxers the decoder may use, each with the open-file patterns it
 * adds. AcceptedDemuxers joins the demuxer names once into a comma list. ExtraFormatPatterns asks
 * the caller's test which containers are present and joins only their patterns.
 */
#include "core/audio/DecoderFormats.h"

namespace velmo {

namespace {

struct Container {
    const char* demuxer;
    // Patterns beyond "*.mp1;*.mp2;*.mp3;*.wav;*.ogg;*.mod;*.s3m;*.it;*.umx;*.mo3;*.mtm;
    // *.xm;*.aif", which the filter always lists.
    const char* extraPatterns;
};

constexpr Container kContainers[] = {
    {"mp3", ""},
    {"wav", ""},
    {"ogg", "*.oga;*.opus"},
    {"flac", "*.flac"},
    {"aiff", "*.aiff;*.aifc"},
    {"mov", "*.m4a;*.m4b;*.mp4"},
    {"aac", "*.aac"},
    {"asf", "*.wma"},
    {"ape", "*.ape"},
    {"wv", "*.wv"},
    {"w64", "*.w64"},
    {"matroska", "*.mka;*.webm"},
    {"mpc", "*.mpc"},
    {"mpc8", ""},
    {"tta", "*.tta"},
    {"au", "*.au;*.snd"},
    {"libopenmpt", "*.mptm;*.stm;*.669;*.med;*.okt;*.ptm;*.far;*.ult"},
};

}  // namespace

const std::string& AcceptedDemuxers() {
    // The string is built once, on the first call, and later calls share it. It lists the names in
    // table order, e.g. "mp3,wav,ogg,...,libopenmpt".
    static const std::string list = [] {
        std::string s;
        for (const Container& c : kContainers) {
            if (!s.empty())
                s += ',';
            s += c.demuxer;
        }
        return s;
    }();
    return list;
}

std::string ExtraFormatPatterns(const std::function<bool(const char* demuxer)>& has) {
    std::string patterns;
    for (const Container& c : kContainers) {
        // Containers with no patterns (mp3, wav, mpc8) are skipped before `has` is asked. If `has`
        // accepts only flac and mov, the result is ";*.flac;*.m4a;*.m4b;*.mp4".
        if (!*c.extraPatterns || !has(c.demuxer))
            continue;
        patterns += ';';
        patterns += c.extraPatterns;
    }
    return patterns;
}

}  // namespace velmo
