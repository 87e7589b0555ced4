#include "core/audio/AudioTagReader.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/tag.h>

#include <mutex>

#include "core/audio/AudioLayer.h"
#include "core/audio/Decoder.h"
#include "core/audio/FileSource.h"
#include "core/audio/TagText.h"

namespace velmo {

namespace {

TagLib::String legacyText(const TagLib::ByteVector& data) {
    const std::string bytes(data.data(), data.size());
    return TagLib::String(DecodeLegacyTagText(bytes), TagLib::String::UTF8);
}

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

// TagLib keeps one handler of each kind for the whole process; set them once, before the
// first file is read.
void installLegacyTextHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        static const LegacyId3v1Text id3v1;
        static const LegacyId3v2Text id3v2;
        static const LegacyInfoText info;
        TagLib::ID3v1::Tag::setStringHandler(&id3v1);
        TagLib::ID3v2::Tag::setLatin1StringHandler(&id3v2);
        TagLib::RIFF::Info::Tag::setStringHandler(&info);
    });
}

void readTexts(const std::string& fileName, TTags& tags) {
    TagLib::FileRef file(fileName.c_str(), false);
    if (file.isNull() || !file.tag())
        return;
    const TagLib::Tag* tag = file.tag();
    tags.Title = tag->title().to8Bit(true);
    tags.Artist = tag->artist().to8Bit(true);
    tags.Album = tag->album().to8Bit(true);
}

}  // namespace

AudioTagReader::AudioTagReader(AudioLayer& layer) : layer_(layer) {
    installLegacyTextHandlers();
}

TTags AudioTagReader::ReadTags(const std::string& fileName) {
    TTags tags;
    const AudioHandle h = layer_.OpenFileStream(fileName);
    if (h == 0)
        return tags;
    const double seconds = layer_.BytesToSeconds(h, layer_.StreamLengthBytes(h));
    // Kept in single precision, as the playlist has always stored it.
    const auto days = static_cast<float>(seconds / 86400.0);
    tags.Length = days >= 0 ? days : 0;
    readTexts(fileName, tags);
    layer_.FreeStream(h);
    return tags;
}

TTags AudioTagReader::ReadTagsQuick(const std::string& fileName) {
    int lengthMs = 0;
    TTags tags;
    // The tag library opens whatever it is given and would wait for ever on a pipe.
    if (CheckLocalFile(fileName) != AudioError::Ok)
        return tags;
    {
        TagLib::FileRef file(fileName.c_str(), true, TagLib::AudioProperties::Fast);
        if (file.isNull())
            return ReadTags(fileName);  // let the decoder decide whether it is a track at all
        if (const TagLib::AudioProperties* props = file.audioProperties()) {
            // What the decoder would refuse is no track here either.
            if (!Decoder::PlausibleFormat(props->sampleRate(), props->channels()))
                return tags;
            lengthMs = props->lengthInMilliseconds();
        }
        if (const TagLib::Tag* tag = file.tag()) {
            tags.Title = tag->title().to8Bit(true);
            tags.Artist = tag->artist().to8Bit(true);
            tags.Album = tag->album().to8Bit(true);
        }
    }
    if (lengthMs <= 0)
        return ReadTags(fileName);
    tags.Length = static_cast<float>(lengthMs / 86400000.0);
    return tags;
}

}  // namespace velmo
