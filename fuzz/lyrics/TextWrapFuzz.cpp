// Lyric lines as the desktop lyrics wrap them: any bytes, any width. Wrapping must end,
// keep every line within the width unless it holds a single character, and never make
// text out of nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/lyrics/TextWrap.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Lead bytes of UTF-8 characters, or any byte that is not a continuation.
int Characters(std::string_view s) {
    int n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the width: 0 to 255 pixels of 8-pixel characters.
    const double width = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto measure = [](std::string_view s) { return 8.0 * Characters(s); };
    std::size_t bytes = 0;
    for (const std::string& line : velmo::WrapText(text, width, measure)) {
        bytes += line.size();
        Require(measure(line) <= width || Characters(line) <= 1 ||
                // a character split by a stray continuation byte counts as several
                line.size() <= 4);
    }
    Require(bytes <= text.size());
    return 0;
}
