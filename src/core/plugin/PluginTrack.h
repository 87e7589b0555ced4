#pragma once
// Tells the plug-ins about the playing track: the playlist entry becomes the C track
// record of velmo_plugin.h for the time of the call.

namespace velmo {

class TDDPlaylistItem;
class TUSGeneralPurpose;

// Broadcasts `code` (VELMO_EVENT_TRACK_STARTED or _ENDED) with the record of `entry`.
// `lengthMs` is the engine's length; when it is not known (0 or less) the entry's own
// length is given. Without an entry the record holds empty strings, never null pointers.
int BroadcastTrack(TUSGeneralPurpose& host, int code, const TDDPlaylistItem* entry, int lengthMs);

}  // namespace velmo
