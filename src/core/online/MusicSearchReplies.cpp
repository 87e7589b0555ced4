/*
 * Turns the server's JSON replies into search results and stream addresses. Each parser runs
 * inside ReadJsonGuarded on ParseJsonOrDiscard's document. The field helpers check each value's
 * type before reading it, so a missing or mistyped field gives an empty text, a 0 or a dropped
 * item.
 */
#include "core/online/MusicSearchReplies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/base/Text.h"
#include "core/net/JsonReply.h"

namespace velmo {

namespace {

using nlohmann::json;

std::string TextField(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

// Only integer JSON numbers count, so 3.0 gives 0. An unsigned value is clamped to the int64
// maximum before the range check, so 4294967296 and 2^64-1 both fall outside int32 and give 0, as
// does -2147483649.
std::int32_t NumberField(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer())
        return 0;
    const std::int64_t value =
        it->is_number_unsigned()
            ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                  it->get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
            : it->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

// The key is text in our API; a server that sends the id as a number means the same.
std::string KeyField(const json& object) {
    auto it = object.find("key");
    if (it == object.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    // dump() writes the integer in decimal, so 12345 becomes the key "12345".
    if (it->is_number_integer())
        return it->dump();
    return {};
}

std::optional<MusicSearchItem> SearchItem(const json& item) {
    if (!item.is_object())
        return std::nullopt;
    MusicSearchItem result;
    result.key = KeyField(item);
    // An item whose key is empty, missing, or neither text nor an integer is left out.
    if (result.key.empty())
        return std::nullopt;
    result.title = TextField(item, "title");
    result.singer = TextField(item, "singer");
    result.album = TextField(item, "album");
    result.size = TextField(item, "size");
    result.speed = NumberField(item, "speed");
    result.kind = NumberField(item, "kind");
    return result;
}

bool IsStreamAddress(std::string_view url) {
    const std::string lower = LowerAscii(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

}  // namespace

std::optional<std::vector<MusicSearchItem>> ParseMusicSearchReply(std::string_view body,
                                                                  std::size_t limit) {
    return ReadJsonGuarded([&]() -> std::optional<std::vector<MusicSearchItem>> {
        const json doc = ParseJsonOrDiscard(body);
        if (!doc.is_object())
            return std::nullopt;
        auto items = doc.find("items");
        if (items == doc.end() || !items->is_array())
            return std::nullopt;
        std::vector<MusicSearchItem> results;
        for (const json& item : *items) {
            // The limit counts kept items, so skipped keyless items do not use it up. With a limit
            // of 30 and 40 items, the first 30 valid ones are kept.
            if (results.size() >= limit)
                break;
            if (std::optional<MusicSearchItem> result = SearchItem(item))
                results.push_back(std::move(*result));
        }
        return results;
    });
}

std::optional<std::string> ParseMusicUrlReply(std::string_view body) {
    return ReadJsonGuarded([&]() -> std::optional<std::string> {
        const json doc = ParseJsonOrDiscard(body);
        if (!doc.is_object())
            return std::nullopt;
        std::string url = Trim(TextField(doc, "url"));
        if (!IsStreamAddress(url))
            return std::nullopt;
        return url;
    });
}

}  // namespace velmo
