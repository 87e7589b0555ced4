#pragma once
// What the status line tells the user when an entry cannot be played: the reason in a
// few words, from the engine's error detail, and the entry it concerns.

#include <string>

#include "core/playlist/PlaylistItem.h"

namespace velmo {

// "文件不存在", "不是音频文件或已损坏", "无法连接", ... for an open failure's detail.
std::string PlaybackFailureReason(int detail);

// The reason and the entry's file name (its address for a network entry), as
// "文件不存在：歌.mp3". Without an entry, the reason alone.
std::string PlaybackFailureText(int detail, const TDDPlaylistItem* entry);

}  // namespace velmo
