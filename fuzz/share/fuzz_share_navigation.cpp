// Any address a page of the share window may navigate to: the rules never crash, take only
// the player's own links out of the browser, and give a search keyword as UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/base/Text.h"
#include "ui/share/ShareLinkRules.h"

namespace {

bool StartsWithScheme(std::string_view url) {
    constexpr std::string_view kScheme = "velmo";
    if (url.size() < kScheme.size())
        return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if ((url[i] | 0x20) != kScheme[i])
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const velmo::ShareNavigation route = velmo::RouteShareNavigation(url);
    std::string_view link = url;
    if (!link.empty() && link.back() == '/')
        link.remove_suffix(1);
    if (route.link != link)
        std::abort();
    if ((route.action == velmo::ShareNavigationAction::Navigate) == StartsWithScheme(link))
        std::abort();
    if (route.action == velmo::ShareNavigationAction::Search && !velmo::IsValidUtf8(route.keyword))
        std::abort();
    return 0;
}
