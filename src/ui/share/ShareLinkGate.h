#pragma once
// Which player links from the share window's pages are obeyed. The browser may show a
// page of any host, and a page's script can "click" links by the thousand without the
// user (the web engine does not say who started a navigation). So only the product
// server's own top-level pages speak for the player, no faster than a person clicks, and
// a song they add must be on the network, never a local file.

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "ui/share/PageView.h"
#include "ui/share/ShareLinkRules.h"

namespace velmo {

class ShareLinkGate {
  public:
    using Clock = std::chrono::steady_clock;

    // At most this many player links in any such span are obeyed; the rest are dropped.
    static constexpr int kLinksPerSpan = 3;
    static constexpr std::chrono::milliseconds kSpan{1000};

    static constexpr const char* kForeignPage =
        "只有音乐服务器自己的网页可以添加、播放或搜索歌曲，这个网页的歌曲链接已被拒绝。";
    // A redirect: a server's on the way elsewhere, or a script's while the page loads.
    static constexpr const char* kRedirected = "网页自动转到的歌曲链接已被拒绝。";
    static constexpr const char* kTooMany = "网页在短时间内发出了太多歌曲链接，多出的已被忽略。";
    static constexpr const char* kNotNetworkAddress =
        "网页中的歌曲链接指向本机文件或不支持的地址（只接受 http 和 https），已被拒绝。";

    struct Verdict {
        bool obey = false;
        // What to tell the user; empty when nothing (each kind of refusal is told once).
        std::string notice;
    };

    // `serverHost` is the product server ("host" or "host:port"); empty: no page is its.
    void SetServerHost(std::string serverHost) { serverHost_ = std::move(serverHost); }

    // Judges a player link (Search, Add or Play) the page asked for at `now`.
    Verdict Judge(const ShareNavigation& route, const PageNavigation& from, Clock::time_point now);

  private:
    bool WithinPace(Clock::time_point now);

    std::string serverHost_;
    std::deque<Clock::time_point> recent_;
    // The page each kind of refusal was last told for: told again only for another page.
    std::optional<std::string> toldForeign_, toldRedirect_, toldAddress_;
    // A burst is told once; it ends when the page has sent no link that was dropped for
    // a whole span.
    bool toldBurst_ = false;
    Clock::time_point lastDropped_{};
};

}  // namespace velmo
