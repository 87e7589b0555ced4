#pragma once
// Which skins the player tries when the chosen one cannot dress the main window, and what
// it tells the user about it. A player without a usable skin is a black rectangle with no
// way to its menus, so it never gives up while another installed skin may work.

#include <string>
#include <vector>

namespace velmo {

// The skin every installation ships and the first to try after the chosen one.
inline constexpr const char* kDefaultSkinName = "Default";

// The chosen skin, then "Default", then every other installed skin in the given order,
// each once. The chosen skin is tried even when it is not installed (its load then fails
// and says so).
std::vector<std::string> SkinFallbackOrder(const std::string& chosen,
                                           const std::vector<std::string>& installed);

// The status line's words after the chosen skin failed: which skin took its place, or
// that none could be loaded. Empty when the chosen skin itself was used.
std::string SkinFallbackNotice(const std::string& chosen, const std::string& used);

}  // namespace velmo
