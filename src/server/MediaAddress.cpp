#include "server/MediaAddress.h"

#include <cstdio>

#include "core/online/SongLinkWriter.h"

namespace velmo::server {

namespace {
constexpr std::string_view kMediaPath = "/media/";
}

std::string MediaAddress(std::string_view host, std::int64_t songId) {
    return "http://" + std::string(host) + std::string(kMediaPath) + std::to_string(songId);
}

std::optional<std::int64_t> ParseId(std::string_view text) {
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t id = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        id = id * 10 + (c - '0');
    }
    return id;
}

std::optional<std::int64_t> MediaIdOf(std::string_view address) {
    constexpr std::string_view kScheme = "http://";
    if (address.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    const std::string_view rest = address.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos || rest.substr(slash, kMediaPath.size()) != kMediaPath)
        return std::nullopt;
    return ParseId(rest.substr(slash + kMediaPath.size()));
}

std::string SongLinkOf(const SongRecord& song, std::string_view host, bool play) {
    return MakeSongLink(MediaAddress(host, song.id), song.title, song.singer,
                        std::to_string(song.id), play ? SongLinkType::Play : SongLinkType::Add);
}

std::string RandomListLinkOf(const SongRecord& song, std::string_view host) {
    return MakeSongLink(MediaAddress(host, song.id), song.title, song.singer,
                        std::to_string(song.id), SongLinkType::Other);
}

std::string SizeText(std::int64_t bytes) {
    char text[32];
    if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%lld KB", static_cast<long long>((bytes + 1023) / 1024));
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

const char* ContentTypeOf(SongKind kind) {
    switch (kind) {
        case SongKind::Mp3:
            return "audio/mpeg";
        case SongKind::Flac:
            return "audio/flac";
        case SongKind::Ogg:
            return "audio/ogg";
        case SongKind::M4a:
            return "audio/mp4";
        case SongKind::Wav:
            return "audio/wav";
        case SongKind::Other:
            break;
    }
    return "application/octet-stream";
}

}  // namespace velmo::server
