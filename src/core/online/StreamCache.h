#pragma once
// The cache writer for network songs. While a stream downloads, its blocks go into the
// music folder's "_temp._mp"; when the whole song has arrived the file gets the song's
// name there (never replacing a file) and the caller learns which entry may now play from
// disk. Blocks arrive on the audio layer's download threads; the stream to cache is named
// on the main thread when it begins to connect.
//
// Every block names the stream (its generation) it belongs to. Only the stream named last
// is written: a download that an abandoned open or a newer stream left running writes
// nothing, and a stream that `stillCurrent` no longer answers for completes nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace velmo {

struct CachedSong {
    std::uint64_t entryId = 0;
    std::uint64_t generation = 0;
    std::string fileName;
};

struct DownloadBlock {
    std::uint64_t generation = 0;
    const void* data = nullptr;  // null at the end of the download
    std::size_t length = 0;
    // At the end: the download itself ran to its end (not cut off, not abandoned).
    bool downloadComplete = false;
    // The size the server announced, 0 when it announced none.
    std::uint64_t announcedSize = 0;
};

class StreamCache {
  public:
    // Asked, from the download thread, before a finished download is given its name.
    using StillCurrent = std::function<bool(std::uint64_t generation)>;

    explicit StreamCache(StillCurrent stillCurrent);
    ~StreamCache();
    StreamCache(const StreamCache&) = delete;
    StreamCache& operator=(const StreamCache&) = delete;

    // Main thread: the stream `generation` begins to connect for the entry `entryId`
    // whose caption names the song. A file still open for another stream is left as it
    // is (its next block closes it).
    void Expect(std::uint64_t generation, std::uint64_t entryId, std::string musicFolder,
                std::string caption);

    // Download thread: writes one block. Answers the cached song when this block ended a
    // complete download (at least the announced size) of the expected, still current
    // stream and the file got its name. Never throws; a file that cannot be written
    // drops the rest of that stream.
    std::optional<CachedSong> OnBlock(const DownloadBlock& block);

    // Bytes written for the stream being cached.
    std::uint64_t BytesReceived() const;

    // Closes the file in progress (at exit); what it holds stays as it is.
    void Close();

  private:
    struct Target;
    std::shared_ptr<const Target> CurrentTarget() const;
    bool OpenFor(const Target& target);
    void CloseFile();
    std::optional<CachedSong> Finish(const Target& target, const DownloadBlock& end);

    StillCurrent stillCurrent_;
    // Guards only the pointer: the main thread never waits for a file operation.
    mutable std::mutex targetMutex_;
    std::shared_ptr<const Target> target_;

    // The file in progress, used by download threads (and Close once they are gone).
    std::mutex fileMutex_;
    int fd_ = -1;
    std::uint64_t fileGeneration_ = 0;
    std::uint64_t failedGeneration_ = 0;
    std::atomic<std::uint64_t> bytes_{0};
};

}  // namespace velmo
