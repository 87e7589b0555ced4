// The random-music reply as the server (or whatever answers in its place) sends it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/online/RandomMusicReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    for (const std::string& link : velmo::RandomMusicLinks(reply))
        if (link.size() < 3)  // a url is never empty, and "AL" follows it
            std::abort();
    return 0;
}
