/*
 * Formats millisecond times as two-digit minutes and seconds, with position and length joined by a
 * slash.
 */
#include "core/player/TimeText.h"

#include <cstdio>

namespace velmo {

std::string MinutesSeconds(int milliseconds) {
    // Negative times show as 00:00; 3725000 ms shows as 02:05.
    const long long ms = milliseconds < 0 ? 0 : milliseconds;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>((ms / 60000) % 60),
                  static_cast<int>((ms / 1000) % 60));
    return text;
}

std::string PositionAndLength(int positionMs, int lengthMs) {
    return MinutesSeconds(positionMs) + "/" + MinutesSeconds(lengthMs);
}

}  // namespace velmo
