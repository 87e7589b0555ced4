/*
 * Builds the start page as one HTML string and caches rendered copies. StartPageHtml wraps a fixed
 * style sheet and search script around two song tables (hot, then newest) and an optional row of
 * singer links. Every catalogue text passes through EscapeHtml before it enters markup or a quoted
 * attribute. Play and add links are made with the content's host, so a page suits only the host it
 * was made for. StartPageCache therefore keys pages by host behind one mutex: Find hands out a
 * page younger than kKeepFor, and Keep stores a fresh one.
 */
#include "server/StartPage.h"

#include <algorithm>
#include <set>

#include "core/online/SongLinkWriter.h"
#include "server/MediaAddress.h"

namespace velmo::server {

namespace {

// Cap on distinct singer names, counted across the hot and newest lists together.
constexpr std::size_t kSingerLinks = 10;

// Sized for an 848-pixel browser: one column, tables that fit without a horizontal bar.
constexpr const char* kStyle = R"css(
* { box-sizing: border-box; }
body { margin: 0; font: 13px/1.5 "Noto Sans CJK SC", "WenQuanYi Micro Hei", sans-serif;
       color: #24303c; background: #eef2f6; }
header { background: linear-gradient(#2d6ea8, #23588a); color: #fff; padding: 12px 20px;
         display: flex; align-items: center; justify-content: space-between; }
header h1 { font-size: 20px; margin: 0; font-weight: 600; letter-spacing: 1px; }
header .count { font-size: 12px; opacity: .85; margin-left: 10px; }
form { display: flex; }
form input { width: 240px; padding: 4px 8px; border: 1px solid #18476f; border-radius: 3px 0 0 3px;
             font: inherit; }
form button { padding: 4px 14px; border: 1px solid #18476f; border-left: 0; background: #f4b63f;
              color: #3b2a05; border-radius: 0 3px 3px 0; font: inherit; cursor: pointer; }
main { padding: 12px 20px 20px; }
section { background: #fff; border: 1px solid #d3dce6; border-radius: 4px; margin-bottom: 14px; }
section h2 { font-size: 14px; margin: 0; padding: 6px 12px; border-bottom: 1px solid #d3dce6;
             background: #f6f9fb; color: #23588a; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
td { height: 30px; padding: 0 8px; line-height: 20px; border-bottom: 1px solid #edf1f5; white-space: nowrap; overflow: hidden;
     text-overflow: ellipsis; }
tr:last-child td { border-bottom: 0; }
tr:hover td { background: #f3f8fd; }
td.n { width: 36px; color: #8a97a5; text-align: right; }
td.t { width: 42%; }
td.s { width: 22%; }
td.a { color: #5c6b7a; }
td.l { width: 124px; text-align: right; }
/* The player's share window may be narrower than the page was drawn for: the album
   column goes first, so the buttons always stay whole. */
@media (max-width: 760px) {
  td.a { display: none; }
  td.t { width: 50%; }
  td.s { width: 28%; }
  main { padding: 10px 10px 16px; }
}
a { color: #23588a; text-decoration: none; }
a:hover { text-decoration: underline; }
a.play, a.add { display: inline-block; padding: 0 7px; border-radius: 3px; margin-left: 6px;
                line-height: 18px; }
a.play { background: #2d6ea8; color: #fff; }
a.add { border: 1px solid #2d6ea8; }
.singers { padding: 8px 12px; }
.singers a { display: inline-block; margin: 2px 12px 2px 0; }
.empty { padding: 10px 12px; color: #8a97a5; }
footer { text-align: center; color: #8a97a5; font-size: 12px; padding-bottom: 12px; }
)css";

// The player's search link for what was typed: the same form MakeSearchLink writes
// (every byte other than a letter or digit percent-escaped, then Base64).
constexpr const char* kSearchScript = R"js(
function velmoSearch(form) {
  var text = form.q.value.trim();
  if (text) {
    var escaped = encodeURIComponent(text).replace(/[^A-Za-z0-9%]/g, function (c) {
      return '%' + c.charCodeAt(0).toString(16).toUpperCase();
    });
    location.href = 'velmo://' + btoa(escaped) + '|SH';
  }
  return false;
}
)js";

// Rows are numbered from 1 in list order. An empty list gives a notice in place of an empty table.
std::string SongRows(const std::vector<SongRecord>& songs, const std::string& host) {
    if (songs.empty())
        return "<div class=\"empty\">乐库里还没有歌曲。</div>\n";
    std::string html = "<table>\n";
    int number = 0;
    for (const SongRecord& song : songs) {
        html += "<tr><td class=\"n\">" + std::to_string(++number) + "</td>";
        // The title is repeated in the title attribute, so a name cut short by the ellipsis rule
        // can still be read on hover.
        html += "<td class=\"t\" title=\"" + EscapeHtml(song.title) + "\">" +
                EscapeHtml(song.title) + "</td>";
        // The singer cell links to the player's search for that name. The link is escaped too,
        // since it sits inside a quoted attribute.
        html += "<td class=\"s\"><a href=\"" + EscapeHtml(MakeSearchLink(song.singer)) + "\">" +
                EscapeHtml(song.singer) + "</a></td>";
        html += "<td class=\"a\">" + EscapeHtml(song.album) + "</td>";
        // The two links differ only in SongLinkOf's last argument: true for the play link, false
        // for the add link.
        html += "<td class=\"l\"><a class=\"play\" href=\"" +
                EscapeHtml(SongLinkOf(song, host, true)) + "\">播放</a><a class=\"add\" href=\"" +
                EscapeHtml(SongLinkOf(song, host, false)) + "\">添加</a></td></tr>\n";
    }
    return html + "</table>\n";
}

// Hot songs are walked before newest, so singers of hot songs come first. Example: hot singers A,
// B, A and newest B, C give links A, B, C.
std::string SingerLinks(const StartPageContent& content) {
    std::set<std::string> seen;
    std::string html;
    for (const auto* list : {&content.hot, &content.newest}) {
        for (const SongRecord& song : *list) {
            // The size test comes before insert, so the set never grows past the cap. insert's
            // second member is false for a name already shown, which skips duplicates.
            if (song.singer.empty() || seen.size() >= kSingerLinks ||
                !seen.insert(song.singer).second)
                continue;
            html += "<a href=\"" + EscapeHtml(MakeSearchLink(song.singer)) + "\">" +
                    EscapeHtml(song.singer) + "</a>";
        }
    }
    // An empty result lets StartPageHtml leave out the whole singer section.
    return html.empty() ? std::string() : "<div class=\"singers\">" + html + "</div>\n";
}

}  // namespace

// Only these five characters can end text or a quoted attribute. Every other byte, including each
// byte of a multi-byte UTF-8 character, is copied unchanged, so the output is never shorter than
// the input. Example: a"b&c becomes a&quot;b&amp;c.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string StartPageHtml(const StartPageContent& content) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Velmo 乐库</title>\n<style>";
    html += kStyle;
    html += "</style>\n<script>";
    html += kSearchScript;
    html += "</script>\n</head>\n<body>\n<header><div><h1 style=\"display:inline\">Velmo 乐库</h1>";
    html +=
        "<span class=\"count\">共 " + std::to_string(content.songCount) + " 首歌曲</span></div>";
    // onsubmit returns velmoSearch's result, which is always false, so the browser never submits
    // the form itself; the script navigates to the player's search link instead.
    html +=
        "<form onsubmit=\"return velmoSearch(this)\"><input name=\"q\" "
        "placeholder=\"输入歌曲名 歌手\"><button type=\"submit\">搜索</button></form>"
        "</header>\n<main>\n";
    html += "<section><h2>热门歌曲</h2>\n" + SongRows(content.hot, content.host) + "</section>\n";
    html +=
        "<section><h2>最新歌曲</h2>\n" + SongRows(content.newest, content.host) + "</section>\n";
    const std::string singers = SingerLinks(content);
    if (!singers.empty())
        html += "<section><h2>歌手</h2>\n" + singers + "</section>\n";
    html +=
        "</main>\n<footer>点“播放”立即收听，点“添加”放进播放列表。</footer>\n</body>\n</html>\n";
    return html;
}

// Scans at most kHosts entries under the lock. An expired entry counts as absent but stays in
// place until Keep overwrites it.
std::shared_ptr<const std::string> StartPageCache::Find(const std::string& host) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    for (const Page& page : pages_)
        if (page.host == host && now - page.made < kKeepFor)
            return page.html;
    return nullptr;
}

// The shared string is made before the lock is taken, so the allocation does not hold up other
// threads. The returned pointer is the stored one, which later Find calls also hand out.
std::shared_ptr<const std::string> StartPageCache::Keep(const std::string& host, std::string html) {
    Page fresh{host, std::chrono::steady_clock::now(),
               std::make_shared<const std::string>(std::move(html))};
    std::lock_guard lock(mutex_);
    auto slot = std::find_if(pages_.begin(), pages_.end(),
                             [&host](const Page& page) { return page.host == host; });
    // The slot is the host's own entry if it has one, otherwise a new entry while fewer than
    // kHosts are kept, otherwise the entry with the earliest time. Example: with 4 hosts held, a
    // fifth host replaces the one made longest ago, even if that page is still fresh.
    if (slot == pages_.end() && pages_.size() < kHosts)
        slot = pages_.insert(pages_.end(), Page{});
    else if (slot == pages_.end())
        slot = std::min_element(pages_.begin(), pages_.end(),
                                [](const Page& a, const Page& b) { return a.made < b.made; });
    *slot = std::move(fresh);
    return slot->html;
}

}  // namespace velmo::server
