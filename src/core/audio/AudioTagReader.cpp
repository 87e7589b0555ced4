/*
 * Reads tags by two paths. The full read opens the file as a layer stream to get its length, then
 * asks the loader's tag reader for the texts. The quick read takes the texts and header length
 * from the tag library, and falls back to the full read when the library cannot read the file or
 * reports no length. Lengths are stored in days as a float. The ReplayGain and album reads check
 * the file with CheckLocalFile before reading.
 */
#include "core/audio/AudioTagReader.h"

#include "core/audio/AudioLayer.h"
#include "core/audio/Decoder.h"
#include "core/audio/DecoderLoader.h"
#include "core/audio/FileSource.h"

namespace velmo {

namespace {

void takeTexts(FileTags& from, TTags& to) {
    to.Title = std::move(from.title);
    to.Artist = std::move(from.artist);
    to.Album = std::move(from.album);
}

}  // namespace

AudioTagReader::AudioTagReader(AudioLayer& layer)
    : AudioTagReader(layer, DecoderLoader::Shared()) {}

AudioTagReader::AudioTagReader(AudioLayer& layer, DecoderLoader& loader)
    : layer_(layer), loader_(loader) {}

TTags AudioTagReader::ReadTags(const std::string& fileName) {
    TTags tags;
    const AudioHandle h = layer_.OpenFileStream(fileName);
    if (h == 0)
        return tags;
    // A failed length query gives -1, and BytesToSeconds then returns a negative value, which the
    // clamp below turns into 0.
    const double seconds = layer_.BytesToSeconds(h, layer_.StreamLengthBytes(h));
    // Kept in single precision, as the playlist has always stored it.
    const auto days = static_cast<float>(seconds / 86400.0);
    tags.Length = days >= 0 ? days : 0;
    FileTags texts;
    if (loader_.readTags(fileName, false, texts))
        takeTexts(texts, tags);
    // The stream is kept open only for the length query; tag texts come from the loader, not from
    // the stream.
    layer_.FreeStream(h);
    return tags;
}

TTags AudioTagReader::ReadTagsQuick(const std::string& fileName) {
    return readQuick(fileName, nullptr);
}

TTags AudioTagReader::ReadTagsQuick(const std::string& fileName, FileExtras& extras) {
    return readQuick(fileName, &extras);
}

TTags AudioTagReader::readQuick(const std::string& fileName, FileExtras* extras) {
    TTags tags;
    // Reset first, so that every early return leaves the caller with empty extras.
    if (extras)
        *extras = FileExtras();
    // The tag library opens whatever it is given and would wait for ever on a pipe.
    if (CheckLocalFile(fileName) != AudioError::Ok)
        return tags;
    FileTags file;
    const bool read = extras ? loader_.readExtras(fileName, true, file, *extras)
                             : loader_.readTags(fileName, true, file);
    if (!read)
        return ReadTags(fileName);  // let the decoder decide whether it is a track at all
    // What the decoder would refuse is no track here either.
    if (file.hasProperties && !Decoder::PlausibleFormat(file.sampleRate, file.channels))
        return tags;
    // A lengthMs of 0 means the headers gave no length, so the decoder measures it instead.
    if (file.lengthMs <= 0)
        return ReadTags(fileName);
    takeTexts(file, tags);
    // Uses the same unit as ReadTags: 240000 ms becomes 240000 / 86400000, about 0.002778 days.
    tags.Length = static_cast<float>(file.lengthMs / 86400000.0);
    return tags;
}

ReplayGainValues AudioTagReader::ReadReplayGain(const std::string& fileName, std::string* album) {
    if (album)
        album->clear();
    if (CheckLocalFile(fileName) != AudioError::Ok)
        return {};
    FileTags tags;
    FileExtras extras;
    if (!loader_.readExtras(fileName, false, tags, extras))
        return {};
    // The album is filled only after a successful read; otherwise it stays cleared from above.
    if (album)
        *album = std::move(tags.album);
    return ReplayGainOf(extras);
}

std::string AudioTagReader::ReadAlbum(const std::string& fileName) {
    if (CheckLocalFile(fileName) != AudioError::Ok)
        return {};
    FileTags tags;
    return loader_.readTags(fileName, false, tags) ? std::move(tags.album) : std::string();
}

}  // namespace velmo
