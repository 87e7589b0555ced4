// Lyric text from files and the lyric service: parse and sort it, and check what every
// line must look like whatever the input was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/lyrics/LyricHandle.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool IsTrimmed(std::string_view s) {
    return s.empty() || (static_cast<unsigned char>(s.front()) > 32 &&
                         static_cast<unsigned char>(s.back()) > 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    velmo::TLyricHandle lrc;
    lrc.Parse(text);
    const int count = lrc.Count();
    for (const velmo::TLyricItem& item : lrc.Items()) {
        Require(IsTrimmed(item.Text));
        Require(item.Text.size() <= size);
        Require(item.TimeText.size() <= 12);  // "-99:99:99.99"
        Require(item.Time >= -362439990 && item.Time <= 362439990);
    }
    Require(IsTrimmed(lrc.Info.Ti) && IsTrimmed(lrc.Info.Ar) && IsTrimmed(lrc.Info.Al) &&
            IsTrimmed(lrc.Info.By) && IsTrimmed(lrc.Info.La));
    lrc.Sort();
    Require(lrc.Count() == count);
    for (int i = 1; i < count; ++i)
        Require(lrc.Items()[i - 1].Time <= lrc.Items()[i].Time);
    return 0;
}
