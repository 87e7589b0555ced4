#pragma once
// How each play mode shows itself: the text of the mode label and the Tag of its item in
// the play-mode menu. Stop-after-track has neither: choosing it is only possible through
// the settings, and the label and menu then keep what they showed.

#include <optional>
#include <string_view>

#include "core/config/Settings.h"

namespace velmo {

// "顺序播放", "循环播放", "单曲循环"; nullopt for stop after track.
std::optional<std::string_view> PlayModeLabel(PlayMode mode);
// 1, 2, 3 for the menu items; nullopt for stop after track.
std::optional<int> PlayModeMenuTag(PlayMode mode);
// The mode a menu item's Tag selects; nullopt for an unknown Tag.
std::optional<PlayMode> PlayModeOfMenuTag(int tag);

}  // namespace velmo
