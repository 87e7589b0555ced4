#include "core/net/CurlTransfer.h"

#include "core/base/Trace.h"
#include "core/net/CurlHandles.h"

namespace velmo {

namespace {

// Longest wait between two looks at the stop token when no wake-up arrives; a stop
// request wakes the wait at once, so this only bounds the worst case.
constexpr int kPollMs = 1000;

constexpr char kCancelled[] = "cancelled";
constexpr char kTooLarge[] = "reply too large";

// What the callbacks share with the transfer. They run on the requesting thread, inside
// curl, and must not throw.
struct ReplySink {
    std::string body;
    std::size_t limit = 0;
    bool overflow = false;
    std::stop_token stop;
};

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) noexcept {
    auto* sink = static_cast<ReplySink*>(user);
    const std::size_t n = size * count;
    if (n > sink->limit - sink->body.size()) {
        sink->overflow = true;
        return 0;  // anything but n makes curl end the transfer
    }
    try {
        sink->body.append(data, n);
    } catch (...) {
        return 0;
    }
    return n;
}

int AbortWhenStopped(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    return static_cast<ReplySink*>(user)->stop.stop_requested() ? 1 : 0;
}

void ApplySharedOptions(CURL* easy, ReplySink& sink, const HttpOptions& options) {
    const CurlFunctions& curl = Curl();
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // several requests run on several threads
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.connectTimeout.count()));
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CollectBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopped);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, &sink);
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

// The result curl recorded for the one transfer of `multi`.
CURLcode FinishedResult(CURLM* multi) {
    const CurlFunctions& curl = Curl();
    int left = 0;
    while (CURLMsg* msg = curl.multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE)
            return msg->data.result;
    return CURLE_FAILED_INIT;
}

// Drives the transfer until it ends or `stop` fires. A stop request wakes the poll, so a
// worker being shut down lets go of the network at once.
CURLcode DriveToEnd(CURLM* multi, std::stop_token stop) {
    const CurlFunctions& curl = Curl();
    std::stop_callback wake(stop, [&curl, multi] { curl.multi_wakeup(multi); });
    for (;;) {
        int running = 0;
        if (curl.multi_perform(multi, &running) != CURLM_OK)
            return CURLE_FAILED_INIT;
        if (running == 0)
            return FinishedResult(multi);
        if (stop.stop_requested())
            return CURLE_ABORTED_BY_CALLBACK;
        if (curl.multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK)
            return CURLE_FAILED_INIT;
    }
}

std::string DescribeFailure(CURLcode code, const ReplySink& sink) {
    const CurlFunctions& curl = Curl();
    if (sink.overflow)
        return kTooLarge;
    if (code == CURLE_ABORTED_BY_CALLBACK && sink.stop.stop_requested())
        return kCancelled;
    return curl.easy_strerror(code);
}

}  // namespace

HttpReply PerformTransfer(CURL* easy, const HttpOptions& options) {
    const CurlFunctions& curl = Curl();
    ReplySink sink;
    sink.limit = options.maxReplyBytes;
    sink.stop = options.stop;
    ApplySharedOptions(easy, sink, options);

    HttpReply reply;
    CurlMulti multi(curl.multi_init());
    if (!multi || curl.multi_add_handle(multi.get(), easy) != CURLM_OK) {
        reply.error = "cannot start the request";
        return reply;
    }
    const CURLcode code = DriveToEnd(multi.get(), options.stop);
    curl.multi_remove_handle(multi.get(), easy);

    reply.body = std::move(sink.body);
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.complete = code == CURLE_OK;
    if (!reply.complete) {
        reply.error = DescribeFailure(code, sink);
        Trace("http", reply.error);
    }
    return reply;
}

}  // namespace velmo
