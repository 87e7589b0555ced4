#pragma once
// The player's time display: minutes within the hour and seconds, two digits each. A
// 65-minute track shows "05:00"; hours are never shown.

#include <string>

namespace velmo {

std::string MinutesSeconds(int milliseconds);
// "position/length", each as MinutesSeconds.
std::string PositionAndLength(int positionMs, int lengthMs);

}  // namespace velmo
