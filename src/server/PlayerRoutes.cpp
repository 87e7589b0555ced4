// The paths the player has always used: start page, random list, hit and play reports,
// lyric report and the update description.

#include <algorithm>
#include <fstream>
#include <memory>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/net/Base64.h"
#include "server/FormFields.h"
#include "server/MediaAddress.h"
#include "server/Routes.h"
#include "server/StartPage.h"

namespace velmo::server {

namespace {

constexpr int kStartPageSongs = 10;
constexpr int kRandomDefault = 20;
constexpr int kRandomMost = 100;
// What the player sends as the lyric when it found none.
constexpr std::string_view kNoLyricMarker = "qor_12345";
constexpr std::size_t kShortestLyric = 21;

void Refuse(httplib::Response& res, int status, const char* sentence) {
    res.status = status;
    res.set_content(sentence, "text/plain; charset=utf-8");
}

// The player writes LF or CR LF; the lyric API hands out CR LF lines.
std::string CrLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 64);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

void StartPage(ServerContext& context, StartPageCache& cache, const httplib::Request& req,
               httplib::Response& res) {
    const std::string host = PublicHost(req, context);
    std::shared_ptr<const std::string> html = cache.Find(host);
    if (!html) {
        StartPageContent content;
        content.hot = context.store.HotSongs(kStartPageSongs);
        content.newest = context.store.NewestSongs(kStartPageSongs);
        content.songCount = context.store.SongCount();
        content.host = host;
        html = cache.Keep(host, StartPageHtml(content));
    }
    res.set_content(*html, "text/html; charset=utf-8");
}

void RandomMusic(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::optional<FormFields> query = DecodeQuery(req.target);
    if (!query)
        return Refuse(res, 400, "请求参数的编码不正确。");
    const std::string countText = FieldOr(*query, "n");
    int count = kRandomDefault;
    if (!countText.empty()) {
        const std::optional<int> n = ParseInt(countText);
        if (!n || *n < 0)
            return Refuse(res, 400, "歌曲数目必须是不小于 0 的整数。");
        count = std::min(*n, kRandomMost);
    }
    const std::string host = PublicHost(req, context);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<music>\n";
    for (const SongRecord& song : context.store.RandomSongs(count))
        xml += "<rlist url=\"" + EscapeHtml(RandomListLinkOf(song, host)) + "\"/>\n";
    xml += "</music>\n";
    res.set_content(xml, "text/xml; charset=utf-8");
}

void Hit(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::optional<FormFields> query = DecodeQuery(req.target);
    if (!query)
        return Refuse(res, 400, "请求参数的编码不正确。");
    const std::optional<std::int64_t> id = ParseId(Trim(FieldOr(*query, "id")));
    if (!id)
        return Refuse(res, 400, "歌曲编号必须是数字。");
    if (!context.store.CountHit(*id))
        return Refuse(res, 404, "没有这首歌曲。");
    res.set_content("ok", "text/plain; charset=utf-8");
}

void PlayReportPosted(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::optional<FormFields> form = DecodeForm(req.body);
    if (!form)
        return Refuse(res, 400, "报告的编码不正确。");
    PlayReport report;
    report.title = FieldOr(*form, "t");
    report.singer = FieldOr(*form, "s");
    report.album = FieldOr(*form, "a");
    report.bitrateKbps = std::max(0, StrToIntDef(FieldOr(*form, "b"), 0));
    report.address = FieldOr(*form, "u");
    std::optional<std::int64_t> songId = MediaIdOf(report.address);
    if (songId && !context.store.SongById(*songId))
        songId.reset();
    context.store.AddPlay(report, songId);
    res.set_content("ok", "text/plain; charset=utf-8");
}

void LyricReport(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::optional<FormFields> form = DecodeForm(req.body);
    if (!form)
        return Refuse(res, 400, "报告的编码不正确。");
    const std::string title = Trim(FieldOr(*form, "ltitle"));
    const std::string singer = Trim(FieldOr(*form, "lsinger"));
    const std::string lyric = FieldOr(*form, "llrc");
    // The marker and texts the player would itself have replaced by it carry no lyric.
    if (!title.empty() && lyric != kNoLyricMarker && lyric.size() >= kShortestLyric &&
        !Trim(lyric).empty())
        context.store.AddReportedLyric(title, singer, CrLfLines(lyric));
    res.set_content("ok", "text/plain; charset=utf-8");
}

void UpdateDescription(ServerContext& context, const httplib::Request& req,
                       httplib::Response& res) {
    const ServerOptions& options = context.options;
    std::string file = options.updateFile;
    if (file.empty() && !options.installerFile.empty())
        file = "http://" + PublicHost(req, context) + "/soft/" +
               ExtractFileName(options.installerFile);
    std::string verElement = "<ver value=\"" + EscapeHtml(options.updateVersion) + "\"";
    if (!options.updateParts.empty())
        verElement += " parts=\"" + EscapeHtml(options.updateParts) + "\"";
    std::string fileElement = "<file value=\"" + EscapeHtml(file) + "\"";
    if (!options.updateSignature.empty())
        fileElement += " sig=\"" + EscapeHtml(options.updateSignature) + "\"";
    // The manifest's lines travel in Base64: an attribute would not keep its line ends.
    std::string manifestElement;
    if (!options.manifest.empty())
        manifestElement = "<manifest value=\"" + Base64Encode(options.manifest) + "\" sig=\"" +
                          EscapeHtml(options.manifestSignature) + "\"/>\n";
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tarsel>\n" + verElement +
                            "/>\n" + fileElement + "/>\n" + manifestElement + "</tarsel>\n";
    res.set_content(xml, "text/xml; charset=utf-8");
}

// The installer named by the server's options, streamed from its file (it may be large).
void Installer(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::string& path = context.options.installerFile;
    auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
    if (path.empty() || req.matches[1] != ExtractFileName(path) || !*in)
        return Refuse(res, 404, "没有这个文件。");
    in->seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(in->tellg());
    in->seekg(0);
    res.set_content_provider(
        size, "application/octet-stream",
        [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            in->seekg(static_cast<std::streamoff>(offset));
            in->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
            const std::streamsize got = in->gcount();
            return got > 0 && sink.write(buffer, static_cast<std::size_t>(got));
        });
}

}  // namespace

void AddPlayerRoutes(httplib::Server& server, ServerContext& context) {
    auto bind = [&context](auto handler) {
        return [&context, handler](const httplib::Request& req, httplib::Response& res) {
            handler(context, req, res);
        };
    };
    // Owned by the handler, so each server keeps its own pages.
    auto cache = std::make_shared<StartPageCache>();
    server.Get("/index_sh.asp",
               [&context, cache](const httplib::Request& req, httplib::Response& res) {
                   StartPage(context, *cache, req, res);
               });
    // The product's home address, which the player's link labels open in a browser.
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/index_sh.asp");
    });
    server.Get("/mpost/rndmusic.asp", bind(RandomMusic));
    server.Get("/mpost/hot.asp", bind(Hit));
    server.Post("/mpost/mp3down.asp", bind(PlayReportPosted));
    server.Post("/mpost/lrcpost.asp", bind(LyricReport));
    server.Get("/soft/update.xml", bind(UpdateDescription));
    server.Get(R"(/soft/([^/]+))", bind(Installer));
}

}  // namespace velmo::server
