#pragma once
// How the player's own values read on the desktop's media-control bus: the engine's
// state as a playback status, the play modes as loop statuses, an entry's stable id as a
// track object path, a file name as an address, and the open dialog's patterns as media
// types. Plain functions, so that each rule is read in one place.

#include <QString>
#include <QStringList>

#include <string_view>

#include <cstdint>
#include <optional>
#include <string>

#include "core/config/Settings.h"

namespace velmo::mpris {

inline constexpr const char* kServiceName = "org.mpris.MediaPlayer2.velmo";
inline constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
inline constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
inline constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
// The track id of "no current track".
inline constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// "Playing" only while the engine plays and "Paused" while it is paused; every other
// state (stopped, ended, connecting, a failed open) is "Stopped", as the play button
// shows it unchecked then.
QString PlaybackStatusOf(int engineState);

// Sequential and stop after track both end the list: "None"; loop list "Playlist";
// repeat one "Track".
QString LoopStatusOf(PlayMode mode);
// The mode a loop status asks for; nullopt for any other text. "None" asks for
// sequential play.
std::optional<PlayMode> PlayModeOfLoopStatus(const QString& status);

// "/org/velmo/Track/<id>": the id lasts as long as the entry, whatever its place.
QString TrackObjectPath(std::uint64_t entryId);

// A stream address as it is; a local path as a file:// address, byte by byte (a Linux
// name need not be UTF-8), every byte outside the unreserved set and "/" escaped.
QString AddressOfFileName(const std::string& fileName);

// The media types of the files a filter such as "所有音乐|*.mp3;*.ogg" accepts, each once,
// in the filter's order. Patterns without a known type add nothing.
QStringList MimeTypesOfFilter(const std::string& filter);

// The lyric `lrc` (LRC or plain text) as xesam:asText gives it: its lines in time order
// without their time tags, one a line; a text without time tags as it stands, trimmed.
QString LyricPlainText(std::string_view lrc);

}  // namespace velmo::mpris
