#include "ui/share/ShareLinkGate.h"

#include "core/online/SongLink.h"

namespace velmo {

namespace {

// `notice`, unless it was last told for this very page.
std::string TellOnce(std::optional<std::string>& told, const char* notice,
                     const std::string& pageUrl) {
    if (told == pageUrl)
        return {};
    told = pageUrl;
    return notice;
}

}  // namespace

ShareLinkGate::Verdict ShareLinkGate::Judge(const ShareNavigation& route,
                                            const PageNavigation& from, Clock::time_point now) {
    // A frame inside the page is not the page.
    if (!from.mainFrame || !IsServerPage(from.pageUrl, serverHost_))
        return {false, TellOnce(toldForeign_, kForeignPage, from.pageUrl)};
    // Nor is a redirect: through another server, or a script's while the page loads.
    if (from.redirect)
        return {false, TellOnce(toldRedirect_, kRedirected, from.pageUrl)};
    if (toldBurst_ && now - lastDropped_ >= kSpan)
        toldBurst_ = false;
    if (!WithinPace(now)) {
        lastDropped_ = now;
        if (toldBurst_)
            return {};
        toldBurst_ = true;
        return {false, kTooMany};
    }
    const bool addsSong =
        route.action == ShareNavigationAction::Add || route.action == ShareNavigationAction::Play;
    if (addsSong && !IsNetworkSongAddress(ParseSongLink(route.link).address))
        return {false, TellOnce(toldAddress_, kNotNetworkAddress, from.pageUrl)};
    return {true, {}};
}

// Every link from the server's page counts, refused ones too: a flood of bad links is as
// much a flood.
bool ShareLinkGate::WithinPace(Clock::time_point now) {
    while (!recent_.empty() && now - recent_.front() >= kSpan)
        recent_.pop_front();
    if (recent_.size() >= static_cast<std::size_t>(kLinksPerSpan))
        return false;
    recent_.push_back(now);
    return true;
}

}  // namespace velmo
