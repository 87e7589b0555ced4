#include "core/player/PlaybackFailure.h"

#include "core/audio/AudioError.h"
#include "core/audio/NetPlaylist.h"
#include "core/base/Files.h"

namespace velmo {

std::string PlaybackFailureReason(int detail) {
    switch (static_cast<AudioError>(detail)) {
        case AudioError::NoSuchFile:
            return "文件不存在";
        case AudioError::NotAFile:
            return "不是音频文件（是文件夹或设备）";
        case AudioError::EmptyFile:
            return "文件是空的";
        case AudioError::FileOpen:
            return "无法读取文件";
        case AudioError::Codec:
            return "不支持这种音频格式";
        // A track of a cue sheet that lies beyond the end of its file.
        case AudioError::Position:
            return "音轨超出了文件的长度（CUE 文件与音频不符）";
        // A network stream that could not be opened reports the handle error.
        case AudioError::Handle:
        case AudioError::NoNetwork:
        case AudioError::Timeout:
            return "无法连接";
        default:
            return "不是音频文件或已损坏";
    }
}

std::string PlaybackFailureText(int detail, const TDDPlaylistItem* entry) {
    std::string text = PlaybackFailureReason(detail);
    if (!entry)
        return text;
    const bool address = entry->ISURL || IsHttpUrl(entry->FileName);
    const std::string name = address ? entry->FileName : ExtractFileName(entry->FileName);
    return name.empty() ? text : text + "：" + name;
}

}  // namespace velmo
