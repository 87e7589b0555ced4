#pragma once
// The field splitter used on server replies and song links: texts whose parts are
// separated by a one-byte separator such as "|".

#include <string>
#include <string_view>

namespace velmo {

// The `index`-th field (counting from 1) of `text` split at `separator`: field 1 runs up
// to the first separator, field k up to the k-th, the last one to the end. Empty when
// `index` is 0 or less, `text` is empty, or there are fewer fields.
std::string GetField(std::string_view text, int index, char separator);

}  // namespace velmo
