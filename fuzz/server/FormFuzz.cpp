// Form bodies and query strings as any client may send them, and the search text made
// from them: decoding never crashes, what it accepts is UTF-8, and a search expression
// built from any text keeps its quotes paired.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/base/Text.h"
#include "server/FormFields.h"
#include "server/SearchWords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    using namespace velmo::server;
    for (const auto& fields : {DecodeForm(input), DecodeQuery(input)}) {
        if (!fields)
            continue;
        for (const auto& [name, value] : *fields) {
            if (!velmo::IsValidUtf8(name) || !velmo::IsValidUtf8(value))
                std::abort();
            for (bool everyWord : {true, false}) {
                const std::string expression = MatchExpression(value, everyWord);
                std::size_t quotes = 0;
                for (char c : expression)
                    quotes += c == '"';
                if (quotes % 2 != 0)
                    std::abort();
            }
        }
    }
    IndexText(input);
    return 0;
}
