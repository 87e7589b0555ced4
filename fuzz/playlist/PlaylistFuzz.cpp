// A playlist file as found on disk: read it, save the entries over it, and read the saved
// file again. What was read must come back exactly, and nothing read may be lost. The
// same again the way the running player saves: the file read once, then the entries
// written into what surrounded them without reading the file again.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/playlist/PlaylistFile.h"
#include "core/playlist/PlaylistStore.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// A folder in memory when there is one: every save syncs its file to disk.
std::string FuzzFolder() {
    char tmpl[] = "/dev/shm/velmo-fuzz-playlist-XXXXXX";
    if (char* dir = ::mkdtemp(tmpl))
        return std::string(dir) + "/";
    char fallback[] = "/tmp/velmo-fuzz-playlist-XXXXXX";
    return std::string(::mkdtemp(fallback)) + "/";
}

bool SameEntries(const velmo::TDDPlaylistItems& a, const velmo::TDDPlaylistItems& b) {
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const velmo::TDDPlaylistItem& x = *a.Items(i);
        const velmo::TDDPlaylistItem& y = *b.Items(i);
        if (x.FileName != y.FileName || x.Title != y.Title || x.Artist != y.Artist ||
            x.Caption != y.Caption || x.ISURL != y.ISURL || x.LongTime != y.LongTime ||
            x.CueTrack != y.CueTrack || x.CueStart != y.CueStart || x.CueEnd != y.CueEnd)
            return false;
    }
    return true;
}

// A fresh folder holding only the input as the playlist file.
void WriteInput(const std::string& dir, const std::string& file, const std::uint8_t* data,
                std::size_t size) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove(entry.path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = FuzzFolder();
    const std::string file = dir + "Default.pls";
    WriteInput(dir, file, data, size);
    velmo::TPlainPlaylistOwner owner;
    velmo::TDDPlaylistItems first(owner);
    const velmo::TPlaylistReadResult read = velmo::ReadPlaylist(file, first);
    Require(read.added == first.Count());

    const velmo::TPlaylistWriteResult written = velmo::WritePlaylist(file, first);
    Require(written.ok);
    // A file that did not read whole is kept, byte for byte.
    if (read.damaged)
        Require(!written.keptAside.empty());

    velmo::TDDPlaylistItems second(owner);
    const velmo::TPlaylistReadResult reread = velmo::ReadPlaylist(file, second);
    Require(!reread.damaged);
    Require(SameEntries(first, second));

    WriteInput(dir, file, data, size);
    velmo::PlaylistStore store(file);
    velmo::TDDPlaylistItems kept(owner);
    const velmo::TPlaylistReadResult loaded = store.Load(kept);
    Require(SameEntries(first, kept));
    const velmo::TPlaylistWriteResult saved = store.Save(velmo::SnapshotEntries(kept));
    Require(saved.ok);
    if (loaded.damaged)
        Require(!saved.keptAside.empty());
    velmo::TDDPlaylistItems third(owner);
    Require(!velmo::ReadPlaylist(file, third).damaged);
    Require(SameEntries(first, third));

    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove(entry.path());
    return 0;
}
