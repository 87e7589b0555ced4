// Song links as web pages and command lines hand them over: decoded fields are UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/Text.h"
#include "core/online/SongLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view link(reinterpret_cast<const char*>(data), size);
    const velmo::SongLink song = velmo::ParseSongLink(link);
    if (!velmo::IsValidUtf8(song.address) || !velmo::IsValidUtf8(song.title) ||
        !velmo::IsValidUtf8(song.artist))
        std::abort();
    if (song.typeLetters.size() > 2)
        std::abort();
    (void)velmo::SearchKeywordOf(link);
    return 0;
}
