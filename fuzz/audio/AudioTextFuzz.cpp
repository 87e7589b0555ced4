// Texts from outside that the audio layer reads: legacy 8-bit tag fields and the
// playlists that stream addresses can lead to.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/audio/NetPlaylist.h"
#include "core/audio/TagText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    velmo::DecodeLegacyTagText(text);
    velmo::LooksLikePlaylist(text.substr(0, 32), "http://h/x.m3u", text);
    velmo::FirstPlaylistEntry(text, "http://h.example/dir/list.m3u");
    return 0;
}
