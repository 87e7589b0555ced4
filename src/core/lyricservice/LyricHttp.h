#pragma once
// The GET the lyric sources send: JSON accepted, our own agent name (the public lyric
// database asks its clients to say who they are), the request limits of HttpOptions.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/lyricservice/LyricSource.h"
#include "core/net/HttpClient.h"

namespace velmo {

// "Velmo v<version> (<homepage>)".
std::string LyricUserAgent();

HttpReply LyricGet(const std::string& url, const HttpOptions& options);

// One lyric record fetched with LyricGet: 404 is an answer without a lyric; another
// status, a broken exchange or a body `lyricOf` cannot read is a failure, which must
// never be taken for "nothing found".
SourceLyric GetLyricRecord(
    const std::string& url, const HttpOptions& options,
    const std::function<std::optional<std::string>(const std::string& body)>& lyricOf);

// "?a=1&b=2" from name/value pairs, values percent-encoded as UTF-8.
std::string QueryString(
    std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

}  // namespace velmo
