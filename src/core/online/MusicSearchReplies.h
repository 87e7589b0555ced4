#pragma once
// Reading the product server's catalogue replies. They come from the network, so anything
// unexpected (not JSON, wrong types, missing fields) gives nullopt, never an exception.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/online/MusicSearch.h"

namespace velmo {

// GET /api/search: {"total":N,"offset":N,"items":[{"key","title","singer","album","size",
// "speed","kind"}, ...]}. An item without a key is left out (it could never be played);
// missing texts read as empty, missing or out-of-range numbers as 0. At most `limit`
// items are kept.
std::optional<std::vector<MusicSearchItem>> ParseMusicSearchReply(std::string_view body,
                                                                  std::size_t limit);

// GET /api/url: {"url":"http://..."}. Only an http or https address is a stream address.
std::optional<std::string> ParseMusicUrlReply(std::string_view body);

}  // namespace velmo
