#pragma once
// The LRC tag scanner. It looks for "[" anywhere in the text rather than splitting lines:
// time tags give the text that follows them up to the end of their line (time tags written
// back to back share one text), header tags fill TLRCInfo, and anything malformed is
// skipped. It works on bytes; in UTF-8 no byte of a multi-byte character is "[" or "]",
// so characters are never split.

#include <string_view>
#include <vector>

#include "core/lyrics/LyricItem.h"

namespace velmo {

// Appends the items of `text` in the order their tags occur (unsorted) and stores the
// header tags in `info`. `text` need not be trimmed.
void ScanLrc(std::string_view text, TLRCInfo& info, std::vector<TLyricItem>& items);

}  // namespace velmo
