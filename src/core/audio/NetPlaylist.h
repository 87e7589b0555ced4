#pragma once
// Radio stations and shops often answer a stream address with a small playlist (.m3u or
// .pls) that names the real stream. The layer follows it to its first entry.

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// Whether a reply is a playlist, judged by its content type, the address's extension or
// the first bytes of the body.
bool LooksLikePlaylist(std::string_view contentType, std::string_view url, std::string_view head);

// The first http or https address in an .m3u or .pls text; relative entries are taken
// relative to `baseUrl`. Nothing when the text names no such address.
std::optional<std::string> FirstPlaylistEntry(std::string_view text, std::string_view baseUrl);

// True for "http://..." and "https://..." in any letter case.
bool IsHttpUrl(std::string_view url);

}  // namespace velmo
