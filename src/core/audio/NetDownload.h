#pragma once
// One HTTP(S) download on a thread of its own, into a buffer a decoder reads from while
// it is still arriving. Each block is handed to the owner's callback on the download
// thread as it arrives, and a final null block marks the end (complete or not). A reply
// that is a playlist is only buffered, never handed out: the stream is its entry.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/audio/AudioError.h"

namespace velmo {

class NetDownload {
  public:
    // (block, length, complete): block is null once at the end; `complete` then tells
    // whether everything the server sent arrived (false after a failure or an abort).
    using BlockCallback = std::function<void(const std::uint8_t*, std::size_t, bool)>;

    enum class Read : int { NotYet = -2, Failed = -1, End = 0 };

    NetDownload(std::string url, int timeoutMs, BlockCallback onBlock);
    // Aborts and joins: no callback runs after destruction.
    ~NetDownload();
    NetDownload(const NetDownload&) = delete;
    NetDownload& operator=(const NetDownload&) = delete;

    // Stops the transfer soon; waiting readers are released. Any thread.
    void abort();
    // Aborts and waits for the download thread: no callback runs after this returns.
    void join();
    // Blocks until the reply's kind is known (first bytes arrived) or the download ended.
    void waitForStart();
    // Blocks until the download ended.
    void waitForEnd();

    // Copies bytes at `position`: returns the count, 0 at the end of the data, -1 when
    // the download failed or the bytes are no longer kept, and NotYet when `wait` is
    // false and they have not arrived. With `wait` it waits for them.
    int readAt(std::int64_t position, std::uint8_t* buffer, int size, bool wait);
    // Waits until byte `position` has arrived (or the download ended); false when it
    // never will.
    bool waitForBytes(std::int64_t position);
    // The reader's position, so that bytes far behind it can be dropped from a stream
    // that never ends.
    void noteReader(std::int64_t position);

    std::int64_t received() const;
    // The Content-Length of the reply, -1 when it announced none.
    std::int64_t contentLength() const;
    bool ended() const;
    bool failed() const;
    AudioError error() const;
    bool isPlaylist() const;
    std::string effectiveUrl() const;
    // The whole body, for a (small) playlist reply.
    std::string body() const;

  private:
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self);
    std::size_t take(const std::uint8_t* data, std::size_t length);
    void decideKind(const std::uint8_t* data, std::size_t length);
    void run();
    void finish(AudioError error, bool complete);
    void deliver(const std::uint8_t* data, std::size_t length, bool complete);
    void trimBehindReader();

    const std::string url_;
    const int timeoutMs_;
    const BlockCallback onBlock_;
    void* easy_ = nullptr;  // CURL*, used by the download thread only

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    void* multi_ = nullptr;  // CURLM*, guarded by mutex_ for wake-ups
    std::vector<std::uint8_t> data_;
    std::int64_t base_ = 0;  // stream offset of data_[0]
    std::int64_t contentLength_ = -1;
    std::int64_t reader_ = 0;
    std::string contentType_;
    std::string effectiveUrl_;
    bool started_ = false;
    bool playlist_ = false;
    bool ended_ = false;
    bool aborted_ = false;
    AudioError error_ = AudioError::Ok;
    std::mutex joinMutex_;
    std::thread thread_;
};

}  // namespace velmo
