#pragma once
// How often the engine's tick has to come for what can be seen of it. The tick moves the
// time, the position bar and the spectrum, all in the main window, every period; it moves
// the lyric line (the lyric window, the desktop strip) every third period. While only the
// lyric shows, the two ticks in between change nothing anyone sees, and while nothing
// shows, no tick does: on a machine where a wake-up costs a tenth of a millisecond, twenty
// of them a second were most of what a minimised player spent.

namespace velmo {

// Periods between ticks: 1 while the main window shows, 3 while only the lyric does, 0
// (no tick) while neither does.
constexpr int TickPeriodsFor(bool mainWindowSeen, bool lyricSeen) {
    if (mainWindowSeen)
        return 1;
    return lyricSeen ? 3 : 0;
}

}  // namespace velmo
