/*
 * Reads titles, audio properties, loudness fields and cue sheets from audio files through TagLib,
 * and lets the program choose how legacy 8-bit tag text is decoded. UseLegacyTextDecoder stores a
 * decoder function in an atomic. The first time it is called, it also installs three TagLib string
 * handlers, and each of them goes through legacyText. ReadFileTags and ReadFileExtras reset their
 * outputs, open the file with fast property reading and fill the basic fields through takeTags.
 * ReadFileExtras also collects named property values, with an MP4 freeform fallback, and the FLAC
 * cue-sheet block.
 */
#include "core/audio/TagFileReader.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include "core/audio/FlacCueBlock.h"

namespace velmo {

namespace {

// Null until a decoder is set. The release store in UseLegacyTextDecoder pairs with the acquire
// load in legacyText, so a handler on any thread sees a fully published pointer.
constinit std::atomic<LegacyTextDecoder> legacyDecoder{nullptr};

TagLib::String legacyText(const TagLib::ByteVector& data) {
    const LegacyTextDecoder decode = legacyDecoder.load(std::memory_order_acquire);
    std::string utf8;
    // The decoder declines by returning false. The text then falls back to Latin-1 with
    // surrounding whitespace stripped; a decoder's output is not stripped.
    if (decode && decode(std::string_view(data.data(), data.size()), utf8))
        return TagLib::String(utf8, TagLib::String::UTF8);
    return TagLib::String(data, TagLib::String::Latin1).stripWhiteSpace();
}

// Each of the three handlers forwards to legacyText, so all legacy text follows whichever decoder
// is current.
class LegacyId3v1Text final : public TagLib::ID3v1::StringHandler {
  public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return legacyText(data); }
};

class LegacyId3v2Text final : public TagLib::ID3v2::Latin1StringHandler {
  public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return legacyText(data); }
};

class LegacyInfoText final : public TagLib::RIFF::Info::StringHandler {
  public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return legacyText(data); }
};

void installLegacyTextHandlers() {
    static std::once_flag once;
    // The handlers are installed once only. Later calls just swap the atomic, which every parse
    // reads afresh. The handlers are static so that the pointers given to TagLib stay valid for
    // the whole program.
    std::call_once(once, [] {
        static const LegacyId3v1Text id3v1;
        static const LegacyId3v2Text id3v2;
        static const LegacyInfoText info;
        TagLib::ID3v1::Tag::setStringHandler(&id3v1);
        TagLib::ID3v2::Tag::setLatin1StringHandler(&id3v2);
        TagLib::RIFF::Info::Tag::setStringHandler(&info);
    });
}

}  // namespace

void UseLegacyTextDecoder(LegacyTextDecoder decoder) {
    legacyDecoder.store(decoder, std::memory_order_release);
    installLegacyTextHandlers();
}

namespace {

void takeTags(const TagLib::FileRef& file, bool withProperties, FileTags& tags) {
    if (withProperties) {
        // hasProperties stays false when TagLib reports no properties.
        if (const TagLib::AudioProperties* props = file.audioProperties()) {
            tags.hasProperties = true;
            tags.sampleRate = props->sampleRate();
            tags.channels = props->channels();
            tags.lengthMs = props->lengthInMilliseconds();
        }
    }
    if (const TagLib::Tag* tag = file.tag()) {
        tags.title = tag->title().to8Bit(true);
        tags.artist = tag->artist().to8Bit(true);
        tags.album = tag->album().to8Bit(true);
    }
}

std::string firstValue(const TagLib::PropertyMap& properties, const char* key) {
    const auto found = properties.find(key);
    // A missing key and an empty value list both give an empty string. Only the first of several
    // values is kept.
    if (found == properties.end() || found->second.isEmpty())
        return {};
    return found->second.front().to8Bit(true);
}

// MP4 keeps these in freeform items ("----:com.apple.iTunes:replaygain_track_gain"), whose
// name's case differs from writer to writer.
std::string mp4Freeform(const TagLib::MP4::Tag& tag, const char* name) {
    // Both sides are compared in upper case, so writers' spellings all match. Example:
    // "----:com.apple.iTunes:replaygain_track_gain" upper-cases to
    // "----:COM.APPLE.ITUNES:REPLAYGAIN_TRACK_GAIN". The first matching key with any values wins.
    const TagLib::String wanted = TagLib::String("----:COM.APPLE.ITUNES:") + name;
    for (const auto& [key, item] : tag.itemMap()) {
        if (key.upper() != wanted)
            continue;
        const TagLib::StringList values = item.toStringList();
        if (!values.isEmpty())
            return values.front().to8Bit(true);
    }
    return {};
}

void takeExtras(const TagLib::FileRef& file, const char* fileName, FileExtras& extras) {
    const TagLib::PropertyMap properties = file.file()->properties();
    struct Field {
        const char* key;
        // A pointer to a member lets one loop fill each string field from its table row.
        std::string FileExtras::*target;
    };
    static constexpr Field kFields[] = {
        {"REPLAYGAIN_TRACK_GAIN", &FileExtras::trackGain},
        {"REPLAYGAIN_TRACK_PEAK", &FileExtras::trackPeak},
        {"REPLAYGAIN_ALBUM_GAIN", &FileExtras::albumGain},
        {"REPLAYGAIN_ALBUM_PEAK", &FileExtras::albumPeak},
        {"R128_TRACK_GAIN", &FileExtras::r128TrackGain},
        {"R128_ALBUM_GAIN", &FileExtras::r128AlbumGain},
        {"CUESHEET", &FileExtras::cueSheet},
    };
    const auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file.file());
    for (const Field& field : kFields) {
        std::string value = firstValue(properties, field.key);
        // The MP4 freeform lookup runs only when the property map gave nothing for that key.
        if (value.empty() && mp4 && mp4->tag())
            value = mp4Freeform(*mp4->tag(), field.key);
        extras.*field.target = std::move(value);
    }
    // The CUESHEET block is not a tag; TagLib passes it over, so it is read here.
    if (dynamic_cast<TagLib::FLAC::File*>(file.file())) {
        // The file is opened a second time with stdio for the raw block, and unique_ptr closes it
        // on every path. If fopen fails, cueBlock and sampleRate keep the values from the reset.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> raw(std::fopen(fileName, "rb"),
                                                                  &std::fclose);
        if (raw && !ReadFlacCueSheet(raw.get(), extras.cueBlock, extras.sampleRate)) {
            // A failed parse may leave partial output, so both fields are cleared.
            extras.cueBlock.clear();
            extras.sampleRate = 0;
        }
    }
}

}  // namespace

bool ReadFileTags(const char* fileName, bool withProperties, FileTags& tags) {
    // Reset first, so that a false return leaves only default values.
    tags = FileTags();
    // Fast reading of the headers: the exact length comes from the decoder when the
    // track first plays.
    TagLib::FileRef file(fileName, withProperties, TagLib::AudioProperties::Fast);
    // isNull means TagLib could not open or recognise the file.
    if (file.isNull())
        return false;
    takeTags(file, withProperties, tags);
    return true;
}

bool ReadFileExtras(const char* fileName, bool withProperties, FileTags& tags, FileExtras& extras) {
    tags = FileTags();
    extras = FileExtras();
    TagLib::FileRef file(fileName, withProperties, TagLib::AudioProperties::Fast);
    if (file.isNull())
        return false;
    takeTags(file, withProperties, tags);
    // Extras are collected even when withProperties is false; they read only tag data and the file
    // itself.
    takeExtras(file, fileName, extras);
    return true;
}

}  // namespace velmo
