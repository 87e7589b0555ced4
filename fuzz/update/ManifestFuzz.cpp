// The release manifest reader with whatever an update description can carry: it must never
// crash, and what it accepts must be a manifest it would write the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/online/UpdateManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto manifest = velmo::ParseUpdateManifest(text);
    if (!manifest)
        return 0;
    if (manifest->file.empty() || manifest->file.find('/') != std::string_view::npos ||
        manifest->sha256.size() != 64)
        std::abort();
    const auto again = velmo::ParseUpdateManifest(velmo::WriteUpdateManifest(*manifest));
    if (!again || again->version != manifest->version || again->file != manifest->file ||
        again->sha256 != manifest->sha256)
        std::abort();
    return 0;
}
