#pragma once
// The records the LRC parser produces: one timed lyric line, and the header tags of a
// lyric file. Texts are UTF-8.

#include <cstdint>
#include <string>

namespace velmo {

struct TLyricItem {
    std::string Text;       // the line's text, trimmed; may be empty
    std::string TimeText;   // the time tag rebuilt from its fields, for display only
    std::int32_t Time = 0;  // start in milliseconds; negative for "[-...]" tags
};

struct TLRCInfo {
    std::string Ti;           // title
    std::string By;           // who made the lyric file
    std::string La;           // language
    std::string Ar;           // artist
    std::string Al;           // album
    std::int32_t Offset = 0;  // milliseconds
};

}  // namespace velmo
