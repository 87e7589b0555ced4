/*
 * Turns a playlist entry into a VelmoTrack whose pointers borrow the entry's strings, so the
 * record is good only while Broadcast runs.
 */
#include "core/plugin/PluginTrack.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/playlist/PlaylistItem.h"
#include "core/plugin/TUSGeneralPurpose.h"

namespace velmo {

namespace {

constexpr double kMsPerDay = 86'400'000.0;

// Clamps the size to the int32_t range, so a huge string cannot wrap into a negative length.
std::int32_t ByteCount(const std::string& text) {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

int BroadcastTrack(TUSGeneralPurpose& host, int code, const TDDPlaylistItem* entry, int lengthMs) {
    // A function-local static gives every null entry the same default item with empty strings.
    static const TDDPlaylistItem kNoEntry;
    const TDDPlaylistItem& e = entry ? *entry : kNoEntry;
    VelmoTrack track{};
    track.file_name = e.FileName.c_str();
    // E.g. 180000 ms gives 180000 / 86400000, about 0.00208 days; with 0 or a negative length, the
    // entry's LongTime passes through unchanged.
    track.length_days = lengthMs > 0 ? lengthMs / kMsPerDay : e.LongTime;
    track.title = e.Title.c_str();
    track.title_length = ByteCount(e.Title);
    track.artist = e.Artist.c_str();
    track.artist_length = ByteCount(e.Artist);
    return host.Broadcast(code, &track, 0);
}

}  // namespace velmo
