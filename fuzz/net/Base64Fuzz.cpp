// Link payloads through the lenient Base64 decoder; any bytes must survive an encode and
// decode round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/net/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string decoded = velmo::Base64Decode(bytes);
    if (decoded.size() > bytes.size() * 3 / 4 + 1)
        std::abort();
    if (velmo::Base64Decode(velmo::Base64Encode(bytes)) != bytes)
        std::abort();
    return 0;
}
