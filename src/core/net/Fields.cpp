/*
 * Finds one field by skipping separators from the start of the text.
 */
#include "core/net/Fields.h"

namespace velmo {

std::string GetField(std::string_view text, int index, char separator) {
    if (index <= 0 || text.empty())
        return {};
    std::size_t start = 0;
    for (int field = 1; field < index; ++field) {
        const std::size_t sep = text.find(separator, start);
        if (sep == std::string_view::npos)
            return {};
        start = sep + 1;
    }
    const std::size_t end = text.find(separator, start);
    // Example: GetField("a|b|c", 2, '|') moves start to 2, finds end 3 and answers "b"; index 4
    // fails at the third find.
    return std::string(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

}  // namespace velmo
