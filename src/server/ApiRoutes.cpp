// The JSON API: catalogue search, stream addresses, one song, lyric search and lyrics.

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/base/Text.h"
#include "server/FormFields.h"
#include "server/MediaAddress.h"
#include "server/Routes.h"

namespace velmo::server {

namespace {

using nlohmann::json;

// Search page size when "limit" is absent.
constexpr int kPageSize = 30;
// A larger "limit" is cut down to this: limit=500 asks the store for 100.
constexpr int kLargestPage = 100;
constexpr int kLyricHits = 50;

// Every reply carries a status and a JSON body; the dump uses no indentation and writes non-ASCII
// characters as raw UTF-8.
void Reply(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    // Stored texts are UTF-8, but a damaged tag must not turn a whole reply into an error.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

// Error replies share one shape, {"error": text}, so clients read one field whatever the status.
void Fail(httplib::Response& res, int status, const char* sentence) {
    Reply(res, json{{"error", sentence}}, status);
}

// The id goes out as a string key, the same value StreamAddress reads back from "key".
json SongSummary(const SongRecord& song) {
    return json{{"key", std::to_string(song.id)},
                {"title", song.title},
                {"singer", song.singer},
                {"album", song.album},
                {"size", SizeText(song.sizeBytes)},
                {"speed", song.bitrateKbps},
                {"kind", static_cast<int>(song.kind)}};
}

// A non-negative count from the query, `fallback` when absent.
std::optional<std::int64_t> CountField(const FormFields& query, const char* name,
                                       std::int64_t fallback) {
    const std::string text = Trim(FieldOr(query, name));
    if (text.empty())
        return fallback;
    return ParseId(text);
}

void Search(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::optional<FormFields> query = DecodeQuery(req.target);
    // A query that is not valid percent-encoding or whose text is neither UTF-8 nor GB18030 is
    // refused as a whole.
    if (!query)
        return Fail(res, 400, "搜索词的编码不正确。");
    const std::optional<std::int64_t> offset = CountField(*query, "offset", 0);
    const std::optional<std::int64_t> limit = CountField(*query, "limit", kPageSize);
    if (!offset || !limit)
        return Fail(res, 400, "offset 和 limit 必须是不小于 0 的整数。");
    // An absent "q" is empty, which the store treats as paging through the whole catalogue.
    const SearchPage page =
        context.store.Search(FieldOr(*query, "q"), *offset,
                             static_cast<int>(std::min<std::int64_t>(*limit, kLargestPage)));
    json items = json::array();
    for (const SongRecord& song : page.items)
        items.push_back(SongSummary(song));
    // A common word's matches are counted only so far; "total_text" says so for display.
    const std::string totalText = std::to_string(page.total) + (page.more ? "+" : "");
    Reply(res, json{{"total", page.total},
                    {"total_text", totalText},
                    {"offset", *offset},
                    {"items", std::move(items)}});
}

void StreamAddress(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::optional<FormFields> query = DecodeQuery(req.target);
    if (!query)
        return Fail(res, 400, "请求参数的编码不正确。");
    const std::optional<std::int64_t> id = ParseId(Trim(FieldOr(*query, "key")));
    // An unparsable key and an unknown id both give 404, so clients cannot tell them apart.
    if (!id || !context.store.SongById(*id))
        return Fail(res, 404, "乐库里没有这首歌曲。");
    // The address uses the host this request reached, so it works through the same name the client
    // used.
    Reply(res, json{{"url", MediaAddress(PublicHost(req, context), *id)}});
}

void OneSong(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    // The route pattern admits only digits; an id ParseId cannot return gives the same 404 as an
    // unknown song.
    const std::optional<std::int64_t> id = ParseId(req.matches[1].str());
    const std::optional<SongRecord> song = id ? context.store.SongById(*id) : std::nullopt;
    if (!song)
        return Fail(res, 404, "乐库里没有这首歌曲。");
    json body = SongSummary(*song);
    body["length_ms"] = song->lengthMs;
    body["hits"] = song->hits;
    body["plays"] = song->plays;
    Reply(res, body);
}

void LyricSearch(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::optional<FormFields> query = DecodeQuery(req.target);
    if (!query)
        return Fail(res, 400, "请求参数的编码不正确。");
    // "mode" defaults to "0"; "0" matches title and singer together, "1" any word, anything else
    // is refused.
    const std::string mode = Trim(FieldOr(*query, "mode", "0"));
    if (mode != "0" && mode != "1")
        return Fail(res, 400, "mode 只能是 0 或 1。");
    // At most 50 hits are returned, without paging.
    const auto hits = context.store.SearchLyrics(
        Trim(FieldOr(*query, "title")), Trim(FieldOr(*query, "singer")),
        mode == "0" ? LyricMatch::TitleAndSinger : LyricMatch::AnyWord, kLyricHits);
    json items = json::array();
    for (const LyricHit& hit : hits)
        items.push_back(json{
            {"id", hit.id}, {"title", hit.title}, {"singer", hit.singer}, {"album", hit.album}});
    Reply(res, json{{"items", std::move(items)}});
}

void LyricText(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::optional<std::int64_t> id = ParseId(req.matches[1].str());
    const std::optional<std::string> lyric = id ? context.store.LyricById(*id) : std::nullopt;
    if (!lyric)
        return Fail(res, 404, "没有这份歌词。");
    Reply(res, json{{"id", *id}, {"lyric", *lyric}});
}

}  // namespace

void AddApiRoutes(httplib::Server& server, ServerContext& context) {
    // Each route captures the context by reference, so it must outlive the server's request
    // handling; handlers run on the server's request threads at once.
    auto bind = [&context](auto handler) {
        return [&context, handler](const httplib::Request& req, httplib::Response& res) {
            handler(context, req, res);
        };
    };
    server.Get("/api/search", bind(Search));
    server.Get("/api/url", bind(StreamAddress));
    // The digit-only pattern means a non-numeric id matches no route here instead of reaching
    // OneSong.
    server.Get(R"(/api/songs/(\d+))", bind(OneSong));
    server.Get("/api/lyrics/search", bind(LyricSearch));
    server.Get(R"(/api/lyrics/(\d+))", bind(LyricText));
}

}  // namespace velmo::server
