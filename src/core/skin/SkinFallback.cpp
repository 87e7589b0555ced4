/*
 * Orders the skins to try and words the status notice after a fallback.
 */
#include "core/skin/SkinFallback.h"

#include <algorithm>

namespace velmo {

std::vector<std::string> SkinFallbackOrder(const std::string& chosen,
                                           const std::vector<std::string>& installed) {
    std::vector<std::string> order;
    // Skips empty names and repeats, so a chosen "Blue" with Blue, Default and Red installed gives
    // Blue, Default, Red.
    auto add = [&order](const std::string& name) {
        if (!name.empty() && std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
    };
    add(chosen);
    // Default only when it is there: a missing Default would only fail again.
    if (std::find(installed.begin(), installed.end(), kDefaultSkinName) != installed.end())
        add(kDefaultSkinName);
    for (const std::string& name : installed)
        add(name);
    return order;
}

std::string SkinFallbackNotice(const std::string& chosen, const std::string& used) {
    // An empty `used` stands for no skin loaded at all, and gets its own message.
    if (used == chosen)
        return {};
    if (used.empty())
        return "皮肤“" + chosen + "”无法载入，也没有其他可用的皮肤";
    return "皮肤“" + chosen + "”无法载入，改用“" + used + "”";
}

}  // namespace velmo
