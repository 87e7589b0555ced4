/*
 * Builds the catalogue the HTTP tests use and runs a WebServer over it in this process. TaggedWav
 * wraps a tone WAV in a hand-assembled ID3v2.4 tag made with TextFrame, SyncSafe and
 * LittleEndian32. The constructor writes one such file per kFixtureSongs entry, plus a lyric file,
 * an unreadable .mp3 and a text file. It indexes the folder into a SqliteStore, binds the server
 * to a port the OS picks, and serves on a thread. The steps depend on each other: the server reads
 * the store, the client needs the bound port, and the destructor must stop the server before it
 * joins the thread.
 */
#include "server/ServerFixture.h"

#include <filesystem>

#include "core/base/Text.h"
#include "support/ToneWav.h"

namespace velmo::server::test {

namespace {

// Writes v lowest byte first, as RIFF sizes are stored: 0x12345678 becomes the bytes 78 56 34 12.
std::string LittleEndian32(std::uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// Writes the low 28 bits of v as four bytes of seven bits each, most significant first, so no byte
// has its top bit set: 200 is 1·128 + 72 and comes out as 00 00 01 48. Higher bits are dropped.
std::string SyncSafe(std::uint32_t v) {
    std::string out(4, '\0');
    for (int i = 3; i >= 0; --i, v >>= 7)
        out[static_cast<std::size_t>(i)] = static_cast<char>(v & 0x7F);
    return out;
}

// An ID3v2.4 text frame: encoding 0 carries 8-bit bytes (what old taggers filled with
// GB18030), encoding 3 UTF-8.
std::string TextFrame(const char* id, const std::string& text, bool eightBit) {
    // The frame is a 4-byte id, the sync-safe size of the payload, two zero flag bytes, then the
    // payload. The payload is one encoding byte and the text with no terminator, so "Hi" in UTF-8
    // makes a 13-byte frame.
    const std::string payload = std::string(1, eightBit ? '\0' : '\3') + text;
    return id + SyncSafe(static_cast<std::uint32_t>(payload.size())) + std::string(2, '\0') +
           payload;
}

}  // namespace

// Only the first song has GB18030 tags; the tests expect all four of these files to be indexed.
const FixtureSong kFixtureSongs[4] = {
    {"a-moon.wav", "月光河", "林小雨", "夜曲集", true},
    {"b-lanterns.wav", "Paper Lanterns", "Mira Holt", "Harbour Lights", false},
    {"c-road.wav", "山间小路", "陈远", "行走", false},
    {"d-rain.wav", "Copper Rain", "The Tin Orchard", "Small Weather", false},
};

std::string TaggedWav(double seconds, const std::string& title, const std::string& artist,
                      const std::string& album, bool eightBit) {
    // The tone WAV starts with "RIFF", its 4-byte size, then "WAVE" and its chunks; only that size
    // field is rewritten below.
    const std::string wav = velmo::test::ToneWav(seconds);
    const std::string frames = TextFrame("TIT2", title, eightBit) +
                               TextFrame("TPE1", artist, eightBit) +
                               TextFrame("TALB", album, eightBit);
    // The tag header is "ID3", major version 4, a zero revision byte and a zero flags byte, then
    // the sync-safe size of the frames alone, not counting the 10-byte header.
    std::string tag = "ID3\x04" + std::string(2, '\0') +
                      SyncSafe(static_cast<std::uint32_t>(frames.size())) + frames;
    // RIFF chunks take an even number of bytes; the pad goes into the tag itself, so the chunk
    // size below counts it.
    if (tag.size() % 2)
        tag += '\0';
    // The tag is appended as a chunk with id "id3 ". With a 100-byte tone WAV and a 60-byte chunk,
    // the new RIFF size is 100 - 8 + 60 = 152, in a 160-byte file.
    const std::string chunk = "id3 " + LittleEndian32(static_cast<std::uint32_t>(tag.size())) + tag;
    // The RIFF size grows by the chunk; the chunks after the header stay as they were.
    return "RIFF" + LittleEndian32(static_cast<std::uint32_t>(wav.size() - 8 + chunk.size())) +
           wav.substr(8) + chunk;
}

ServerFixture::ServerFixture() {
    // catalogue.db is written outside this folder, so indexing the folder never meets it.
    folder_ = dir_.path() + "music/";
    // The subfolder holds broken.mp3, so its presence in the skipped list shows that indexing
    // descends into subfolders.
    std::filesystem::create_directories(folder_ + "sub");
    for (const FixtureSong& song : kFixtureSongs) {
        // Tag text is used as given for UTF-8 songs and converted to GB18030 bytes for the flagged
        // one, matching the encoding byte TaggedWav writes.
        auto text = [&song](const char* utf8) {
            return song.gb18030Tags ? Utf8ToGb18030(utf8) : std::string(utf8);
        };
        dir_.write("music/" + std::string(song.file),
                   TaggedWav(0.3, text(song.title), text(song.singer), text(song.album),
                             song.gb18030Tags));
    }
    // A .lrc with the song's base name becomes a-moon.wav's own lyric, which the lyric tests
    // expect to win over reported lyrics.
    dir_.write("music/a-moon.lrc", "[00:01.00]月光落进河里\n[00:02.00]桥下的灯\n");
    // Neither file is audio: the .mp3 is expected in the report's skipped list, the .txt not at
    // all.
    dir_.write("music/sub/broken.mp3", "this is not audio at all");
    dir_.write("music/notes.txt", "not a song");
    store_ = std::make_unique<SqliteStore>(dir_.file("catalogue.db"));
    // The report of this first pass is kept for the tests that check what was added and skipped.
    firstIndex_ = IndexFolder(*store_, folder_);

    server_ = std::make_unique<WebServer>(*store_,
                                          ServerOptions{"331203", "http://example.invalid/up.exe"});
    server_->SetLogging(false);
    // Port 0 lets the OS choose a free port; Bind returns it, and both host_ and the client use
    // it.
    const int port = server_->Bind("127.0.0.1", 0);
    host_ = "127.0.0.1:" + std::to_string(port);
    // Run blocks, so it serves on its own thread; the loop below holds the constructor until the
    // server reports it is running, before any request is sent.
    serving_ = std::thread([this] { server_->Run(); });
    while (!server_->IsRunning())
        std::this_thread::yield();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
    // A five-second read timeout makes a stuck request fail the test instead of hanging it.
    client_->set_read_timeout(5, 0);
}

ServerFixture::~ServerFixture() {
    // Stop must come first: Run returns only after it, and the join would otherwise wait forever.
    server_->Stop();
    serving_.join();
}

// Finds the fixture file by title and looks the song up by that file's canonical path. Returns 0
// when no fixture song has the title or the store has no row for it. std::filesystem::canonical
// throws if the file has been deleted.
std::int64_t ServerFixture::IdOf(const std::string& title) {
    for (const FixtureSong& song : kFixtureSongs)
        if (title == song.title)
            if (auto stored =
                    store_->SongByPath(std::filesystem::canonical(folder_ + song.file).string()))
                return stored->id;
    return 0;
}

}  // namespace velmo::server::test
