/*
 * Picks one embedded picture from an audio file's tags and returns its bytes and MIME type.
 * ReadFileCoverArt opens the file with TagLib, finds its container type by dynamic_cast, and
 * passes the matching tag to one of the From* readers. Each reader offers every picture it finds
 * to Consider, which keeps a single best candidate in a shared std::optional. The winner is
 * refused when it exceeds the caller's size limit. A missing or malformed MIME type is replaced by
 * one guessed from the image's first bytes.
 */
#include "core/audio/TagCoverArt.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/opusfile.h>
#include <taglib/rifffile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <optional>

namespace velmo {

namespace {

// The front cover beats any other picture; among equals the first one counts.
constexpr int kFrontCover = 3;

// A candidate picture; front marks a front cover, which outranks every other picture.
struct Picture {
    TagLib::ByteVector data;
    std::string mimeType;
    bool front = false;
};

// Keeps the first non-empty picture and replaces it only with a later front cover, and only while
// the kept one is not a front cover. Example: non-front A, then front B, then front C leaves B.
void Consider(std::optional<Picture>& best, Picture candidate) {
    if (candidate.data.isEmpty())
        return;
    if (!best || (candidate.front && !best->front))
        best = std::move(candidate);
}

// Formats that do not say: guessed from the image's first bytes.
std::string SniffImageType(const TagLib::ByteVector& data) {
    if (data.startsWith(TagLib::ByteVector("\x89PNG", 4)))
        return "image/png";
    if (data.startsWith(TagLib::ByteVector("\xFF\xD8", 2)))
        return "image/jpeg";
    if (data.startsWith(TagLib::ByteVector("GIF8", 4)))
        return "image/gif";
    // No known signature matched; the caller then reports an empty MIME type while still
    // succeeding.
    return "";
}

void FromId3v2(std::optional<Picture>& best, TagLib::ID3v2::Tag* tag) {
    if (!tag)
        return;
    for (TagLib::ID3v2::Frame* frame : tag->frameListMap()["APIC"]) {
        // Frames under the key that are not AttachedPictureFrame objects are skipped.
        auto* apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (apic)
            Consider(best, {apic->picture(), apic->mimeType().to8Bit(true),
                            apic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover});
    }
}

void FromFlacPictures(std::optional<Picture>& best,
                      const TagLib::List<TagLib::FLAC::Picture*>& list) {
    for (const TagLib::FLAC::Picture* p : list)
        Consider(best, {p->data(), p->mimeType().to8Bit(true), p->type() == kFrontCover});
}

void FromXiph(std::optional<Picture>& best, TagLib::Ogg::XiphComment* tag) {
    if (tag)
        FromFlacPictures(best, tag->pictureList());
}

void FromMp4(std::optional<Picture>& best, TagLib::MP4::Tag* tag) {
    if (!tag || !tag->contains("covr"))
        return;
    for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList()) {
        // MP4 cover items carry only a format code. Any other format gets an empty type, which is
        // sniffed later. None counts as front, so the first non-empty item wins.
        const char* type = art.format() == TagLib::MP4::CoverArt::PNG    ? "image/png"
                           : art.format() == TagLib::MP4::CoverArt::JPEG ? "image/jpeg"
                                                                         : "";
        Consider(best, {art.data(), type, false});
    }
}

void FromAsf(std::optional<Picture>& best, TagLib::ASF::Tag* tag) {
    if (!tag || !tag->contains("WM/Picture"))
        return;
    for (const TagLib::ASF::Attribute& attribute : tag->attribute("WM/Picture")) {
        const TagLib::ASF::Picture p = attribute.toPicture();
        // Attributes that do not decode to a valid picture are passed over.
        if (p.isValid())
            Consider(best, {p.picture(), p.mimeType().to8Bit(true),
                            p.type() == TagLib::ASF::Picture::FrontCover});
    }
}

void FromApe(std::optional<Picture>& best, TagLib::APE::Tag* tag) {
    if (!tag)
        return;
    const TagLib::APE::ItemListMap& items = tag->itemListMap();
    const auto it = items.find("COVER ART (FRONT)");
    // Only the front-cover item is read, which is why its picture is offered with front set.
    if (it == items.end() || it->second.type() != TagLib::APE::Item::Binary)
        return;
    // A file name, a NUL, then the image.
    const TagLib::ByteVector value = it->second.binaryData();
    const int nul = value.find(TagLib::ByteVector(1, '\0'));
    // Without a NUL the item is ignored. When the NUL is the last byte, the image part is empty
    // and Consider drops it. The type is left empty so it is sniffed.
    if (nul >= 0)
        Consider(best, {value.mid(static_cast<unsigned>(nul) + 1), "", true});
}

}  // namespace

bool ReadFileCoverArt(const char* fileName, std::size_t maxBytes, std::string& bytes,
                      std::string& mimeType) {
    // Cleared first, so every false return leaves both outputs empty.
    bytes.clear();
    mimeType.clear();
    // The false argument skips reading audio properties, since only the tags are needed.
    TagLib::FileRef ref(fileName, false);
    if (ref.isNull())
        return false;
    TagLib::File* file = ref.file();
    std::optional<Picture> best;
    // At most one branch runs. A container not listed here leaves best empty, and the call returns
    // false.
    if (auto* f = dynamic_cast<TagLib::MPEG::File*>(file))
        FromId3v2(best, f->ID3v2Tag());
    else if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file)) {
        FromFlacPictures(best, f->pictureList());
        // FLAC's own picture blocks are preferred; its ID3v2 tag is consulted only when they held
        // nothing.
        if (!best)
            FromId3v2(best, f->ID3v2Tag());
    } else if (auto* f = dynamic_cast<TagLib::MP4::File*>(file))
        FromMp4(best, f->tag());
    else if (auto* f = dynamic_cast<TagLib::Ogg::File*>(file))
        FromXiph(best, dynamic_cast<TagLib::Ogg::XiphComment*>(f->tag()));
    else if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        FromId3v2(best, f->ID3v2Tag());
    else if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        FromId3v2(best, f->tag());
    else if (auto* f = dynamic_cast<TagLib::ASF::File*>(file))
        FromAsf(best, f->tag());
    else if (auto* f = dynamic_cast<TagLib::APE::File*>(file))
        FromApe(best, f->APETag());
    // An oversized picture fails the whole call instead of being cut, and the outputs stay empty.
    if (!best || best->data.size() > maxBytes)
        return false;
    bytes.assign(best->data.data(), best->data.size());
    // A type without a '/' counts as unusable and is sniffed. The result can be empty even though
    // true is returned.
    mimeType = best->mimeType.empty() || best->mimeType.find('/') == std::string::npos
                   ? SniffImageType(best->data)
                   : best->mimeType;
    return true;
}

}  // namespace velmo
