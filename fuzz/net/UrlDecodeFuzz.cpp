// Text from links and replies through the URL decoder and the field splitter; encoding
// what the decoder produced must decode back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/net/Fields.h"
#include "core/net/UrlCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = velmo::UrlDecode(text);
    if (decoded.size() > text.size())
        std::abort();  // every output byte consumes at least one input byte
    if (velmo::UrlDecode(velmo::UrlEncode(decoded)) != decoded)
        std::abort();
    for (int index = 0; index < 4; ++index)
        (void)velmo::GetField(text, index, '|');
    (void)velmo::SplitUrl(text);
    (void)velmo::EscapeUnsafeUrlBytes(text);
    return 0;
}
