#pragma once
// The two blocking requests through which the player talks to the web: a form POST for
// reports and a GET of a whole resource. They block the calling thread (a worker, as a
// rule) for the whole request, keep no shared state, and never throw: a network failure
// gives an empty or short reply, which callers treat as no answer.

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

namespace velmo {

struct HttpOptions {
    // A server that never answers must not hold a worker for ever; these bound every
    // request. Tests shorten them.
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    // Replies are small XML and HTML texts; anything beyond this is not ours.
    std::size_t maxReplyBytes = 16 * 1024 * 1024;
    // Once this fires the request is abandoned at once (the worker is being stopped).
    std::stop_token stop;
};

struct HttpReply {
    // Every byte received, NUL bytes included; after a failure, what arrived before it.
    std::string body;
    // The exchange ran to its end (whatever the HTTP status). False after a connection
    // failure, a time-out, a cancellation or an oversized reply.
    bool complete = false;
    long status = 0;
    std::string error;  // why it did not complete

    // The reply as text: the bytes up to the first NUL.
    std::string text() const { return body.substr(0, body.find('\0')); }
};

// POST `body` with "Content-Type: application/x-www-form-urlencoded" as HTTP/1.0 to the
// host and path SplitUrl finds in `url` ("http://" is optional; port 80 unless the host
// names one). An "https://" address is posted over TLS.
HttpReply HttpPost(std::string_view url, std::string_view body, const HttpOptions& options = {});

// GET `url` (trimmed of blanks) with the agent "Internet Explorer", never answered from a
// cache, no cookies; redirects are followed. Only http and https are accepted.
HttpReply HttpGet(std::string_view url, const HttpOptions& options = {});

}  // namespace velmo
