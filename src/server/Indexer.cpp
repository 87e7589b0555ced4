/*
 * Brings the catalogue in line with a folder of audio files. IndexFolder collects every audio file
 * under the canonical folder, sorts them, and in one store transaction lets FolderIndexer visit
 * each and then drop songs whose files were not seen. Visit records every path in the indexer's
 * seen set before anything else, so DropMissing must run only after all visits. Files whose size
 * and modification time match the stored song skip tag reading.
 */
#include "server/Indexer.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "core/audio/AudioLayer.h"
#include "core/audio/AudioTagReader.h"
#include "core/base/Text.h"

namespace velmo::server {

namespace fs = std::filesystem;

namespace {

struct Extension {
    const char* name;
    SongKind kind;
};
// Extensions compare lower-cased and with the dot, as fs::path::extension gives them; listed
// formats without their own kind are indexed as Other.
constexpr Extension kExtensions[] = {
    {".mp3", SongKind::Mp3},   {".flac", SongKind::Flac}, {".ogg", SongKind::Ogg},
    {".oga", SongKind::Ogg},   {".opus", SongKind::Ogg},  {".m4a", SongKind::M4a},
    {".aac", SongKind::M4a},   {".wav", SongKind::Wav},   {".wma", SongKind::Other},
    {".ape", SongKind::Other}, {".wv", SongKind::Other},
};

// Lower-casing lets "SONG.MP3" match ".mp3".
std::string ExtensionOf(const std::string& fileName) {
    return LowerAscii(fs::path(fileName).extension().string());
}

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::int64_t ModifiedSeconds(const fs::path& path, std::error_code& error) {
    const auto time = fs::last_write_time(path, error);
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

class FolderIndexer {
  public:
    FolderIndexer(CatalogueStore& store, IndexReport& report) : store_(store), report_(report) {}

    void Visit(const fs::path& file) {
        const std::string path = file.string();
        seen_.insert(path);
        std::error_code error;
        const auto size = static_cast<std::int64_t>(fs::file_size(file, error));
        // Modification time is read only when the size succeeded; either error skips the file with
        // its message.
        const std::int64_t modified = error ? 0 : ModifiedSeconds(file, error);
        if (error) {
            report_.skipped.push_back(path + ": " + error.message());
            return;
        }
        const std::optional<SongRecord> stored = store_.SongByPath(path);
        // Size and modification time both equal means the stored record is current; the lyric file
        // is not rechecked in that case.
        if (stored && stored->sizeBytes == size && stored->modified == modified) {
            ++report_.unchanged;
            return;
        }
        const TTags tags = tags_.ReadTagsQuick(path);
        // Length is a fraction of a day; multiplying by 86,400,000 milliseconds per day and
        // rounding gives milliseconds, and zero means the tags reader could not read the file.
        const int lengthMs = static_cast<int>(tags.Length * 86400000.0 + 0.5);
        if (lengthMs <= 0) {
            report_.skipped.push_back(path + ": 无法读取的音频文件");
            return;
        }
        SongRecord song;
        song.path = path;
        song.title = tags.Title.empty() ? file.stem().string() : tags.Title;
        song.singer = tags.Artist;
        song.album = tags.Album;
        song.sizeBytes = size;
        song.modified = modified;
        song.lengthMs = lengthMs;
        // Bytes × 8 / milliseconds is kilobits per second: 4,000,000 bytes over 250,000 ms gives
        // 128.
        song.bitrateKbps = static_cast<int>(size * 8 / lengthMs);  // average, in kbit/s
        song.kind = KindOfFileName(path);
        // PutSong keeps the id and counts of an existing path, so a changed file keeps its hits
        // and plays; `added` counts updates too.
        const std::int64_t id = store_.PutSong(song);
        fs::path lyricFile = file;
        lyricFile.replace_extension(".lrc");
        // An empty text removes the lyric, so deleting a song's .lrc file takes its lyric away on
        // the next index.
        store_.SetSongLyric(id, fs::is_regular_file(lyricFile, error)
                                    ? LyricFileText(ReadWholeFile(lyricFile))
                                    : std::string());
        ++report_.added;
    }

    // Only paths under this folder are checked, so songs indexed from other folders are left
    // alone.
    void DropMissing(const std::string& folder) {
        for (const std::string& path : store_.PathsUnder(folder)) {
            if (seen_.count(path) == 0) {
                store_.RemoveSongByPath(path);
                ++report_.removed;
            }
        }
    }

  private:
    CatalogueStore& store_;
    IndexReport& report_;
    AudioLayer layer_;
    AudioTagReader tags_{layer_};
    std::set<std::string> seen_;
};

}  // namespace

SongKind KindOfFileName(const std::string& fileName) {
    const std::string extension = ExtensionOf(fileName);
    for (const Extension& e : kExtensions)
        if (extension == e.name)
            return e.kind;
    return SongKind::Other;
}

bool IsAudioFileName(const std::string& fileName) {
    const std::string extension = ExtensionOf(fileName);
    for (const Extension& e : kExtensions)
        if (extension == e.name)
            return true;
    return false;
}

// Every CR, LF or CR LF becomes one CR LF: "a\rb\nc\r\n" gives "a\r\nb\r\nc\r\n".
std::string LyricFileText(const std::string& bytes) {
    const std::string text = ExternalToUtf8(bytes);
    std::string out;
    out.reserve(text.size() + 64);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

IndexReport IndexFolder(CatalogueStore& store, const std::string& folder) {
    IndexReport report;
    std::error_code error;
    // The canonical path makes stored paths the same whichever spelling of the folder was given,
    // so later runs find them by path.
    const fs::path root = fs::canonical(folder, error);
    if (error || !fs::is_directory(root)) {
        report.skipped.push_back(folder + ": 不是可以读取的文件夹");
        return report;
    }
    std::vector<fs::path> files;
    // An iteration error ends the walk early; the files found so far are still indexed.
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && IsAudioFileName(it->path().string()))
            files.push_back(it->path());
    }
    // Sorting makes the visiting order, and so the order of new ids, independent of directory
    // listing order.
    std::sort(files.begin(), files.end());
    store.InTransaction([&] {
        FolderIndexer indexer(store, report);
        for (const fs::path& file : files)
            indexer.Visit(file);
        // The trailing "/" keeps a sibling such as "/music2" from counting as under "/music".
        indexer.DropMissing(root.string() + "/");
    });
    return report;
}

}  // namespace velmo::server
