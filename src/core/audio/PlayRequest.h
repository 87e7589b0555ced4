#pragma once
// What the engine is to play of a name besides the whole of it from the start: a part of
// the file (a track of a cue sheet), a place to begin at (the position a previous run
// stopped at), and how loud (the tags' loudness correction).

#include <string>
#include <vector>

#include "core/audio/ReplayGain.h"

namespace velmo {

struct PlayRequest {
    // The part of the file, in seconds; rangeEnd < 0 plays on to its end.
    double rangeStart = 0;
    double rangeEnd = -1;
    // Where in the track (in the range) playing begins. Only for a local file.
    int startAtMs = 0;

    ReplayGainMode gainMode = ReplayGainMode::Off;
    double preampDb = 0;
    // The track is played among its album: album gain applies in album mode. Also true
    // when one of `albumNeighbours` (the files of the entries around it) has its album.
    bool albumContext = false;
    std::vector<std::string> albumNeighbours;

    bool hasRange() const { return rangeStart > 0 || rangeEnd >= 0; }
    // The same sound: the same part of the file from its start. (How loud it is does not
    // count: a stream opened ahead with another gain is given the new one.)
    bool samePart(const PlayRequest& other) const {
        return rangeStart == other.rangeStart && rangeEnd == other.rangeEnd &&
               startAtMs == other.startAtMs;
    }
};

}  // namespace velmo
