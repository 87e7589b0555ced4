/*
 * Turns the JSON bodies of the product server and LRCLIB into hits and records. Every public
 * parser runs inside ReadJsonGuarded on the result of ParseJsonOrDiscard, and the anonymous
 * helpers only read fields whose type they have checked. A document of the wrong shape gives
 * nullopt as a whole. A single item that is not an object or has no integer id is dropped while
 * the rest of the list is kept.
 */
#include "core/lyricservice/LyricReplies.h"

#include <nlohmann/json.hpp>

#include "core/net/JsonReply.h"

namespace velmo {

namespace {

using nlohmann::json;

// A missing field and a field of another JSON type, null included, both give nullopt.
std::optional<std::string> StringField(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Text fields a source may leave out or send as null read as empty.
std::string OptionalString(const json& object, const char* name) {
    return StringField(object, name).value_or(std::string());
}

// Only a JSON integer counts as an id; an item whose id is 3.5 or "3" is dropped by its caller.
std::optional<std::int64_t> IdField(const json& object) {
    auto it = object.find("id");
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<std::int64_t>();
}

std::optional<SourceHit> ServerItem(const json& item) {
    if (!item.is_object())
        return std::nullopt;
    std::optional<std::int64_t> id = IdField(item);
    if (!id)
        return std::nullopt;
    return SourceHit{OptionalString(item, "title"), OptionalString(item, "singer"),
                     OptionalString(item, "album"), *id, std::nullopt};
}

std::optional<LrclibRecord> LrclibItem(const json& item) {
    if (!item.is_object())
        return std::nullopt;
    std::optional<std::int64_t> id = IdField(item);
    if (!id)
        return std::nullopt;
    LrclibRecord record;
    record.hit = {OptionalString(item, "trackName"), OptionalString(item, "artistName"),
                  OptionalString(item, "albumName"), *id, std::nullopt};
    // An integer or a fractional duration is read as seconds; a missing or non-numeric one leaves
    // the default 0.
    auto duration = item.find("duration");
    if (duration != item.end() && duration->is_number())
        record.durationSeconds = duration->get<double>();
    auto instrumental = item.find("instrumental");
    record.instrumental =
        instrumental != item.end() && instrumental->is_boolean() && instrumental->get<bool>();
    std::string synced = OptionalString(item, "syncedLyrics");
    std::string plain = OptionalString(item, "plainLyrics");
    // The lyric is always set, never nullopt, so LyricService::Download returns it as Answered
    // without a second request. An instrumental record is empty even when text is present. With
    // synced "" and plain "la la", the lyric is "la la".
    record.hit.lyric = record.instrumental ? std::string() : !synced.empty() ? synced : plain;
    return record;
}

}  // namespace

std::optional<std::vector<SourceHit>> ParseServerSearch(std::string_view body) {
    return ReadJsonGuarded([&]() -> std::optional<std::vector<SourceHit>> {
        const json doc = ParseJsonOrDiscard(body);
        if (!doc.is_object())
            return std::nullopt;
        auto items = doc.find("items");
        // A reply without an "items" array is a failure; an empty array is a valid answer with no
        // hits.
        if (items == doc.end() || !items->is_array())
            return std::nullopt;
        std::vector<SourceHit> hits;
        for (const json& item : *items) {
            if (std::optional<SourceHit> hit = ServerItem(item))
                hits.push_back(std::move(*hit));
        }
        return hits;
    });
}

std::optional<std::string> ParseServerLyric(std::string_view body) {
    return ReadJsonGuarded([&]() -> std::optional<std::string> {
        const json doc = ParseJsonOrDiscard(body);
        if (!doc.is_object())
            return std::nullopt;
        auto lyric = doc.find("lyric");
        if (lyric == doc.end())
            return std::nullopt;
        // A null lyric means the server answered that it has none, so it reads as empty text; a
        // missing key is a failure.
        if (lyric->is_null())
            return std::string();
        if (!lyric->is_string())
            return std::nullopt;
        return lyric->get<std::string>();
    });
}

std::optional<std::vector<LrclibRecord>> ParseLrclibSearch(std::string_view body) {
    return ReadJsonGuarded([&]() -> std::optional<std::vector<LrclibRecord>> {
        const json doc = ParseJsonOrDiscard(body);
        if (!doc.is_array())
            return std::nullopt;
        std::vector<LrclibRecord> records;
        for (const json& item : doc) {
            if (std::optional<LrclibRecord> record = LrclibItem(item))
                records.push_back(std::move(*record));
        }
        return records;
    });
}

// A body that is not a JSON object fails inside LrclibItem and gives nullopt.
std::optional<LrclibRecord> ParseLrclibRecord(std::string_view body) {
    return ReadJsonGuarded(
        [&]() -> std::optional<LrclibRecord> { return LrclibItem(ParseJsonOrDiscard(body)); });
}

}  // namespace velmo
