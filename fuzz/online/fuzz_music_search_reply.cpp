// The catalogue search's two replies: whatever bytes arrive, reading them never throws or
// crashes, and what is kept respects the reader's promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/online/MusicSearchReplies.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

constexpr std::size_t kLimit = 30;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (auto items = velmo::ParseMusicSearchReply(body, kLimit)) {
        Require(items->size() <= kLimit);
        for (const velmo::MusicSearchItem& item : *items)
            Require(!item.key.empty());
    }
    if (auto url = velmo::ParseMusicUrlReply(body)) {
        Require(url->size() <= size);
        // Only http and https addresses are stream addresses.
        Require(url->size() > 7 && (url->at(0) | 0x20) == 'h' && (url->at(3) | 0x20) == 'p');
    }
    return 0;
}
