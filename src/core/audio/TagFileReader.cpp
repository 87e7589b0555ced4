#include "core/audio/TagFileReader.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/tag.h>

#include <atomic>
#include <mutex>

namespace velmo {

namespace {

constinit std::atomic<LegacyTextDecoder> legacyDecoder{nullptr};

TagLib::String legacyText(const TagLib::ByteVector& data) {
    const LegacyTextDecoder decode = legacyDecoder.load(std::memory_order_acquire);
    std::string utf8;
    if (decode && decode(std::string_view(data.data(), data.size()), utf8))
        return TagLib::String(utf8, TagLib::String::UTF8);
    return TagLib::String(data, TagLib::String::Latin1).stripWhiteSpace();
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

}  // namespace

void UseLegacyTextDecoder(LegacyTextDecoder decoder) {
    legacyDecoder.store(decoder, std::memory_order_release);
    installLegacyTextHandlers();
}

bool ReadFileTags(const char* fileName, bool withProperties, FileTags& tags) {
    tags = FileTags();
    // Fast reading of the headers: the exact length comes from the decoder when the
    // track first plays.
    TagLib::FileRef file(fileName, withProperties, TagLib::AudioProperties::Fast);
    if (file.isNull())
        return false;
    if (withProperties) {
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
    return true;
}

}  // namespace velmo
