/*
 * Streams an HTTP or HTTPS GET into a temporary file beside the destination and renames it into
 * place only after the whole transfer succeeds. DownloadToFile creates the PartFile and configures
 * a curl easy handle whose write and progress callbacks share one Sink on its stack. Drive runs
 * that handle through a private multi handle, so that a stop request can wake the wait. Afterwards
 * the result is judged in a fixed order: failed write, cancellation, HTTP error status, other curl
 * error, and only then commit. On every early return, PartFile's destructor removes the temporary
 * file.
 */
#include "core/update/HttpDownload.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base/Text.h"
#include "core/base/Trace.h"
#include "core/net/CurlHandles.h"
#include "core/net/UrlCodec.h"

namespace velmo {

namespace {

// Longest wait between two looks at the transfer when nothing wakes the poll.
constexpr int kPollMs = 1000;

// The temporary file the body is written to, removed unless it was renamed into place.
class PartFile {
  public:
    // mkstemp needs a writable, NUL-terminated template, and sizeof suffix includes the NUL. The
    // X's are replaced in place, turning "dir/up.run" into something like "dir/up.run.part-"
    // followed by six random characters. On failure, error_ keeps the reason.
    explicit PartFile(const std::string& destFile) {
        std::vector<char> name(destFile.begin(), destFile.end());
        const char suffix[] = ".part-XXXXXX";
        name.insert(name.end(), suffix, suffix + sizeof suffix);
        fd_ = mkstemp(name.data());
        if (fd_ >= 0)
            path_ = name.data();
        else
            error_ = std::strerror(errno);
    }
    // The destructor removes the temporary file unless commit cleared path_ after renaming it.
    ~PartFile() {
        if (fd_ >= 0)
            close(fd_);
        if (!path_.empty())
            std::remove(path_.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool open() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

    // The loop continues after short writes and retries writes interrupted by a signal. Any other
    // result of 0 or less stops the loop with the error kept.
    bool write(const char* data, std::size_t n) {
        while (n > 0) {
            const ssize_t w = ::write(fd_, data, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                error_ = std::strerror(errno);
                return false;
            }
            data += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }

    // Flushes, closes and renames over `destFile`; the file is then no longer removed.
    bool commit(const std::string& destFile) {
        // fsync puts the data on disk before the rename makes it visible under the final name. fd_
        // is set to -1 whatever happens, so the destructor never closes it twice. On failure path_
        // stays set, so the temporary file is still removed.
        const bool synced = fsync(fd_) == 0;
        const bool closed = close(fd_) == 0;
        fd_ = -1;
        if (!synced || !closed || std::rename(path_.c_str(), destFile.c_str()) != 0) {
            error_ = std::strerror(errno);
            return false;
        }
        path_.clear();
        return true;
    }

  private:
    int fd_ = -1;
    std::string path_;
    std::string error_;
};

// What the callbacks share with the transfer; they run inside curl and must not throw.
struct Sink {
    // lastNow and lastTotal start at -1, so the first report always counts as a change.
    PartFile* file = nullptr;
    bool writeFailed = false;
    const DownloadOptions* options = nullptr;
    curl_off_t lastNow = -1, lastTotal = -1;
};

// curl passes size*count bytes. Returning any other number makes curl abort, and writeFailed lets
// the caller report FileError instead of a network error.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) noexcept {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (!sink->file->write(data, n)) {
        sink->writeFailed = true;
        return 0;  // anything but n ends the transfer
    }
    return n;
}

// curl passes the download total, then the download count, then the upload figures, which are
// ignored. A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK. curl calls this
// often even when idle, so the user callback runs only when a count changes.
int ReportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) noexcept {
    auto* sink = static_cast<Sink*>(user);
    if (sink->options->stop.stop_requested())
        return 1;
    if ((now != sink->lastNow || total != sink->lastTotal) && sink->options->progress) {
        sink->lastNow = now;
        sink->lastTotal = total;
        sink->options->progress(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
    }
    return 0;
}

// Only one easy handle is attached, so the first DONE message carries its result. If no DONE
// message is found, the result is CURLE_FAILED_INIT.
CURLcode FinishedResult(CURLM* multi) {
    const CurlFunctions& curl = Curl();
    int left = 0;
    while (CURLMsg* msg = curl.multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE)
            return msg->data.result;
    return CURLE_FAILED_INIT;
}

// Runs the transfer until it ends; a stop request wakes the poll, so cancelling lets go
// of the network at once.
CURLcode Drive(CURL* easy, std::stop_token stop) {
    const CurlFunctions& curl = Curl();
    // Each download gets its own multi handle, used only so that multi_wakeup can interrupt
    // multi_poll.
    CurlMulti multi(curl.multi_init());
    if (!multi || curl.multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_FAILED_INIT;
    {
        // If stop is already requested, the callback runs at once. The enclosing block unregisters
        // it before the easy handle is removed.
        std::stop_callback wake(stop, [&curl, m = multi.get()] { curl.multi_wakeup(m); });
        for (;;) {
            int running = 0;
            if (curl.multi_perform(multi.get(), &running) != CURLM_OK)
                break;
            // running reaching 0 means the transfer ended, whether by success, error or an abort
            // from a callback.
            if (running == 0) {
                result = FinishedResult(multi.get());
                break;
            }
            if (stop.stop_requested()) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            // multi_poll waits up to kPollMs for socket activity or for multi_wakeup.
            if (curl.multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr) != CURLM_OK)
                break;
        }
    }
    // The easy handle is detached before the multi handle is cleaned up, and DownloadToFile still
    // reads it afterwards.
    curl.multi_remove_handle(multi.get(), easy);
    return result;
}

void Configure(CURL* easy, const std::string& address, Sink& sink, const DownloadOptions& options) {
    const CurlFunctions& curl = Curl();
    curl.easy_setopt(easy, CURLOPT_URL, address.c_str());
    // NOSIGNAL keeps curl from using signals for timeouts, which a worker thread needs.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The protocol list applies to both the first request and every redirect, so a redirect cannot
    // switch to another scheme.
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // An error page is not an installer.
    curl.easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.connectTimeout.count()));
    // With a 30 s stallTimeout, a transfer averaging under 1 byte per second for 30 seconds is
    // aborted, which the caller reports as NetworkError.
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTimeout.count()));
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, &sink);
    // Enabling progress is also what makes ReportProgress run, and ReportProgress carries
    // cancellation.
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

DownloadResult Failed(DownloadStatus status, int code, std::string error) {
    Trace("download", error);
    return {status, code, std::move(error)};
}

}  // namespace

DownloadResult DownloadToFile(std::string_view url, const std::string& destFile,
                              const DownloadOptions& options) {
    PartFile file(destFile);
    if (!file.open())
        return Failed(DownloadStatus::FileError, 0, "cannot create the file: " + file.error());
    CurlEasy easy = NewCurlEasy();
    if (!easy)
        return Failed(DownloadStatus::NetworkError, 0, "cannot start the request");

    Sink sink;
    sink.file = &file;
    sink.options = &options;
    // The URL is trimmed and its unsafe bytes are escaped before curl sees it.
    Configure(easy.get(), EscapeUnsafeUrlBytes(Trim(url)), sink, options);
    const CURLcode code = Drive(easy.get(), options.stop);

    // The write failure is tested first because curl reports that abort as a write error.
    // Cancellation comes next because a stop also shows up as an aborted transfer.
    if (sink.writeFailed)
        return Failed(DownloadStatus::FileError, 0, "cannot write the file: " + file.error());
    if (options.stop.stop_requested())
        return Failed(DownloadStatus::Cancelled, 0, "cancelled");
    const CurlFunctions& curl = Curl();
    // With FAILONERROR, a status of 400 or higher ends as CURLE_HTTP_RETURNED_ERROR, and the
    // status is read back from the handle.
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl.easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
        return Failed(DownloadStatus::HttpError, static_cast<int>(status),
                      "HTTP status " + std::to_string(status));
    }
    if (code != CURLE_OK)
        return Failed(DownloadStatus::NetworkError, code, curl.easy_strerror(code));
    // The file is committed only after CURLE_OK. Until then every return leaves it to the PartFile
    // destructor.
    if (!file.commit(destFile))
        return Failed(DownloadStatus::FileError, 0, "cannot store the file: " + file.error());
    return {DownloadStatus::Done, 0, {}};
}

}  // namespace velmo
