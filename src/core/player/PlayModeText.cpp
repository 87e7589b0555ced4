/*
 * Maps play modes to label text and menu Tags and back; StopAfterTrack has neither.
 * PlayModeMenuTag and PlayModeOfMenuTag are inverses over Tags 1 to 3, so a change to one must be
 * made in the other.
 */
#include "core/player/PlayModeText.h"

namespace velmo {

std::optional<std::string_view> PlayModeLabel(PlayMode mode) {
    switch (mode) {
        case PlayMode::Sequential:
            return "顺序播放";
        case PlayMode::LoopList:
            return "循环播放";
        case PlayMode::RepeatOne:
            return "单曲循环";
        case PlayMode::StopAfterTrack:
            return std::nullopt;
    }
    // Reached only for a value outside the named enumerators, such as one cast from a stored
    // integer.
    return std::nullopt;
}

std::optional<int> PlayModeMenuTag(PlayMode mode) {
    switch (mode) {
        case PlayMode::Sequential:
            return 1;
        case PlayMode::LoopList:
            return 2;
        case PlayMode::RepeatOne:
            return 3;
        case PlayMode::StopAfterTrack:
            return std::nullopt;
    }
    return std::nullopt;
}

// Any Tag other than 1, 2 or 3, including 0, gives nullopt.
std::optional<PlayMode> PlayModeOfMenuTag(int tag) {
    switch (tag) {
        case 1:
            return PlayMode::Sequential;
        case 2:
            return PlayMode::LoopList;
        case 3:
            return PlayMode::RepeatOne;
        default:
            return std::nullopt;
    }
}

}  // namespace velmo
