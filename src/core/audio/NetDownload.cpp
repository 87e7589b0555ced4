/*
 * Runs one HTTP(S) transfer through libcurl's multi interface on its own thread and keeps the body
 * in a vector that readers on other threads copy from by stream offset. onData and take store each
 * arriving block under mutex_, decideKind classifies the reply on the first block, and finish
 * marks the end; each of these signals changed_, which readAt and the wait methods sleep on. base_
 * is the offset of data_[0], so received() also counts bytes dropped by trimBehindReader, which
 * works from the position the reader reports through noteReader. abort() may come from any thread
 * and wakes the poll loop through the multi handle.
 */
#include "core/audio/NetDownload.h"

#include <algorithm>
#include <cstring>

#include "core/audio/NetPlaylist.h"
#include "core/base/Trace.h"
#include "core/net/CurlLibrary.h"

namespace velmo {

namespace {

// A playlist body larger than this fails the download with FileFormat in take().
constexpr std::size_t kMaxPlaylistBytes = 64 * 1024;
// A download of known size up to this is kept whole, so seeking works in all that
// arrived; a stream without end keeps this much behind its reader.
constexpr std::int64_t kKeepWholeUpTo = std::int64_t{512} << 20;
constexpr std::int64_t kKeepBehindReader = std::int64_t{8} << 20;
// Caps the up-front reservation, so a large announced Content-Length does not reserve all of
// itself at once.
constexpr std::int64_t kMaxReserve = std::int64_t{64} << 20;
// Longest the poll loop sleeps between checks of aborted_; abort() cuts the wait short through
// multi_wakeup.
constexpr int kPollMs = 200;

// Server refusals, bad addresses and redirect loops count as the file not opening, and any code
// not listed counts as no network.
AudioError errorOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return AudioError::Ok;
        case CURLE_OPERATION_TIMEDOUT:
            return AudioError::Timeout;
        case CURLE_HTTP_RETURNED_ERROR:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_TOO_MANY_REDIRECTS:
            return AudioError::FileOpen;
        case CURLE_OUT_OF_MEMORY:
            return AudioError::Memory;
        default:
            return AudioError::NoNetwork;
    }
}

}  // namespace

// The thread is started in the body, once every member is initialized, because run() uses them at
// once.
NetDownload::NetDownload(std::string url, int timeoutMs, BlockCallback onBlock)
    : url_(std::move(url)), timeoutMs_(timeoutMs), onBlock_(std::move(onBlock)) {
    // libcurl is loaded on the download thread, if it is not yet: the caller may be the
    // main thread.
    thread_ = std::thread([this] { run(); });
}

NetDownload::~NetDownload() {
    join();
}

// joinMutex_ keeps the destructor and an explicit join from joining twice; the thread-id check
// skips the join when called on the download thread itself, for example from the block callback,
// where joining would deadlock.
void NetDownload::join() {
    abort();
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

// multi_ is non-null only while run() holds a live handle, so the wake-up never reaches a freed
// one; notify_all releases readAt and the wait methods.
void NetDownload::abort() {
    const CurlFunctions& curl = Curl();
    std::lock_guard lock(mutex_);
    aborted_ = true;
    if (multi_)
        curl.multi_wakeup(static_cast<CURLM*>(multi_));
    changed_.notify_all();
}

void NetDownload::run() {
    if (!CurlLibrary::Shared().usable()) {
        // Told as any other failure to reach the server.
        finish(AudioError::NoNetwork, false);
        return;
    }
    const CurlFunctions& curl = Curl();
    CURL* easy = curl.easy_init();
    CURLM* multi = easy ? curl.multi_init() : nullptr;
    if (!easy || !multi) {
        curl.easy_cleanup(easy);
        finish(AudioError::Memory, false);
        return;
    }
    easy_ = easy;
    // Whole seconds for the stall check, rounded up and at least one: 2500 ms gives 3 s, 0 ms
    // gives 1 s.
    const long stallSeconds = std::max(1, (timeoutMs_ + 999) / 1000);
    curl.easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals, which a program with several threads needs.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Turns an HTTP status of 400 or more into a failure instead of storing the error page as
    // audio.
    curl.easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs_));
    // A server that sends nothing for the timeout has stalled.
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "Velmo/1.0");
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &NetDownload::onData);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl.multi_add_handle(multi, easy);
    {
        std::lock_guard lock(mutex_);
        // Published under the lock only after the easy handle is added, so abort() wakes a handle
        // that is ready.
        multi_ = multi;
    }
    CURLcode result = CURLE_OK;
    // Each pass checks for an abort, drives the transfer, then polls for up to kPollMs; a failing
    // multi_perform maps to CURLE_FAILED_INIT, which errorOf reports as no network.
    for (int running = 1; running;) {
        {
            std::lock_guard lock(mutex_);
            if (aborted_)
                break;
        }
        if (curl.multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running)
            curl.multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    int left = 0;
    // The DONE message carries the transfer's final result; when the loop stopped early there may
    // be none and result stays as set above.
    while (CURLMsg* msg = curl.multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE)
            result = msg->data.result;
    bool aborted = false;
    {
        std::lock_guard lock(mutex_);
        // Cleared before the handles are freed so a concurrent abort() no longer touches them.
        multi_ = nullptr;
        aborted = aborted_;
    }
    curl.multi_remove_handle(multi, easy);
    curl.multi_cleanup(multi);
    curl.easy_cleanup(easy);
    easy_ = nullptr;
    if (aborted)
        finish(AudioError::Aborted, false);
    else if (result != CURLE_OK)
        finish(errorOf(result), false);
    else
        finish(AudioError::Ok, contentLength_ < 0 || received() >= contentLength_);
}

// libcurl passes size*count bytes; returning any other count, as the 0 on an exception does, makes
// libcurl stop the transfer with a write error.
std::size_t NetDownload::onData(char* data, std::size_t size, std::size_t count, void* self) {
    // Called by the C library: nothing may escape.
    try {
        return static_cast<NetDownload*>(self)->take(reinterpret_cast<const std::uint8_t*>(data),
                                                     size * count);
    } catch (...) {
        return 0;
    }
}

std::size_t NetDownload::take(const std::uint8_t* data, std::size_t length) {
    bool playlist = false;
    {
        std::lock_guard lock(mutex_);
        if (aborted_)
            return 0;  // makes the library stop the transfer
    }
    // The first block is classified before it is stored, so playlist_ already holds for it;
    // decideKind takes mutex_ itself.
    if (!started_)
        decideKind(data, length);
    {
        std::lock_guard lock(mutex_);
        playlist = playlist_;
        // Example: 60 KiB held and an 8 KiB block make 68 KiB, over the cap: error_ becomes
        // FileFormat and stays, since finish() keeps the first error over the write error this
        // return causes.
        if (playlist && data_.size() + length > kMaxPlaylistBytes) {
            error_ = AudioError::FileFormat;
            return 0;
        }
        data_.insert(data_.end(), data, data + length);
        trimBehindReader();
    }
    changed_.notify_all();
    // Delivered outside the lock, so the callback can call this object's accessors, which take the
    // non-recursive mutex_.
    if (!playlist)
        deliver(data, length, false);
    return length;
}

// Runs at the first body block, when the headers are in: reads the announced length, the content
// type and the address after redirects, and sniffs up to 64 bytes of the body.
void NetDownload::decideKind(const std::uint8_t* data, std::size_t length) {
    const CurlFunctions& curl = Curl();
    auto* easy = static_cast<CURL*>(easy_);
    curl_off_t announced = -1;
    curl.easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    const char* type = nullptr;
    curl.easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    const char* effective = nullptr;
    curl.easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string_view head(reinterpret_cast<const char*>(data),
                                std::min<std::size_t>(length, 64));
    {
        std::lock_guard lock(mutex_);
        contentLength_ = announced >= 0 ? announced : -1;
        contentType_ = type ? type : "";
        effectiveUrl_ = effective ? effective : url_;
        playlist_ = LooksLikePlaylist(contentType_, effectiveUrl_, head);
        // Example: an announced 200 MiB reserves 64 MiB; a playlist reserves nothing.
        if (!playlist_ && contentLength_ > 0)
            data_.reserve(static_cast<std::size_t>(std::min(contentLength_, kMaxReserve)));
        started_ = true;
    }
    changed_.notify_all();
}

// Runs with mutex_ held, after each stored block.
void NetDownload::trimBehindReader() {
    if (contentLength_ >= 0 && contentLength_ <= kKeepWholeUpTo)
        return;
    // Dropped in big steps so that the copy is rare.
    const std::int64_t drop = reader_ - kKeepBehindReader - base_;
    if (drop < kKeepBehindReader)
        return;
    data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(drop));
    base_ += drop;
}

// started_ is set too, so waitForStart returns even when no byte came.
void NetDownload::finish(AudioError error, bool complete) {
    bool delivered = false;
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        started_ = true;
        // The first error wins, such as FileFormat from take() over the write error it caused.
        if (error_ == AudioError::Ok)
            error_ = error;
        // True when any audio block was handed out, counting dropped bytes through base_.
        delivered = !playlist_ && (base_ > 0 || !data_.empty());
    }
    changed_.notify_all();
    // A download that handed out blocks ends with one null block; one that never got
    // going has nothing to end.
    if (delivered)
        deliver(nullptr, 0, complete && error == AudioError::Ok);
    if (error != AudioError::Ok && error != AudioError::Aborted)
        Trace("audio", "download failed: " + url_ + ": " + std::string(AudioErrorName(error)));
}

void NetDownload::deliver(const std::uint8_t* data, std::size_t length, bool complete) {
    if (!onBlock_)
        return;
    try {
        onBlock_(data, length, complete);
    } catch (...) {
        // The owner's handler failing must not stop the download.
    }
}

void NetDownload::waitForStart() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_ || ended_ || aborted_; });
}

void NetDownload::waitForEnd() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_; });
}

// Bytes below base_ were dropped and fail; bytes held are served even after an abort or the end;
// otherwise it reports abort, end or not-yet, or sleeps on changed_. Example: base 16 MiB holding
// 4 MiB, position 18 MiB, size 4096 copies 4096 bytes from offset 2 MiB of data_.
int NetDownload::readAt(std::int64_t position, std::uint8_t* buffer, int size, bool wait) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (position < base_)
            return static_cast<int>(Read::Failed);
        const std::int64_t end = base_ + static_cast<std::int64_t>(data_.size());
        if (position < end) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size, end - position));
            std::memcpy(buffer, data_.data() + (position - base_), n);
            return static_cast<int>(n);
        }
        if (aborted_)
            return static_cast<int>(Read::Failed);
        if (ended_)
            return static_cast<int>(Read::End);
        if (!wait)
            return static_cast<int>(Read::NotYet);
        changed_.wait(lock);
    }
}

bool NetDownload::waitForBytes(std::int64_t position) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return base_ + static_cast<std::int64_t>(data_.size()) > position || ended_ || aborted_;
    });
    // False when the download ended short of the byte or the byte was already dropped below base_.
    return position >= base_ && base_ + static_cast<std::int64_t>(data_.size()) > position;
}

// Only recorded here; trimBehindReader acts on it at the next stored block.
void NetDownload::noteReader(std::int64_t position) {
    std::lock_guard lock(mutex_);
    reader_ = position;
}

std::int64_t NetDownload::received() const {
    std::lock_guard lock(mutex_);
    return base_ + static_cast<std::int64_t>(data_.size());
}

std::int64_t NetDownload::contentLength() const {
    std::lock_guard lock(mutex_);
    return contentLength_;
}

bool NetDownload::ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

// An abort counts as a failure at once, before the thread has ended.
bool NetDownload::failed() const {
    std::lock_guard lock(mutex_);
    return aborted_ || (ended_ && error_ != AudioError::Ok);
}

AudioError NetDownload::error() const {
    std::lock_guard lock(mutex_);
    return aborted_ ? AudioError::Aborted : error_;
}

bool NetDownload::isPlaylist() const {
    std::lock_guard lock(mutex_);
    return playlist_;
}

std::string NetDownload::effectiveUrl() const {
    std::lock_guard lock(mutex_);
    // Before the first block effectiveUrl_ is empty, so the requested address stands.
    return effectiveUrl_.empty() ? url_ : effectiveUrl_;
}

// Copies only the bytes still held, from base_ on.
std::string NetDownload::body() const {
    std::lock_guard lock(mutex_);
    return std::string(data_.begin(), data_.end());
}

}  // namespace velmo
