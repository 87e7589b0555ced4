#pragma once
// The GET the lyric sources send: JSON accepted, our own agent name (the public lyric
// database asks its clients to say who they are), the request limits of HttpOptions.

#include <string>
#include <string_view>

#include "core/net/HttpClient.h"

namespace velmo {

// "Velmo v<version> (<homepage>)".
std::string LyricUserAgent();

HttpReply LyricGet(const std::string& url, const HttpOptions& options);

// "?a=1&b=2" from name/value pairs, values percent-encoded as UTF-8.
std::string QueryString(
    std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

}  // namespace velmo
