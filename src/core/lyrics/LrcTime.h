#pragma once
// Turns the text of an accepted time tag ("00:01.50", "-1:2", "01:02:03.45") into a
// time in milliseconds and the tag text shown for it.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

struct TLrcTime {
    std::string TimeText;
    std::int32_t Time = 0;
};

// `tagText` is an optional "-" followed by one of the shapes N, N:N, N:N:N, N:N.N,
// N:N:N.N and N.N (N a run of digits). Each field counts only its last two digits, and
// the field after "." is hundredths of a second whatever its length.
TLrcTime LrcTimeFromTagText(std::string_view tagText);

}  // namespace velmo
