/*
 * Builds the names a downloaded song is stored under: a caption cleaned for use as a file name,
 * the temporary download name, and numbered candidate names that a caller tries in turn.
 */
#include "core/online/CacheNames.h"

#include "core/base/Files.h"
#include "core/base/Text.h"

namespace velmo {

namespace {

bool IsRemoved(char c) {
    static constexpr std::string_view kRemoved = "\"*/:<>?\\|";
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
           kRemoved.find(c) != std::string_view::npos;
}

}  // namespace

std::string CacheBaseName(std::string_view caption) {
    std::string name;
    name.reserve(caption.size());
    for (char c : caption)
        if (!IsRemoved(c))
            name += c;
    // The cut comes after filtering, so removed characters do not count toward the 100 bytes.
    return CutUtf8(name, kCacheNameMaxBytes);
}

std::string CacheTempName(std::string_view musicFolder) {
    return IncludeTrailingSlash(musicFolder) + kCacheTempFileName;
}

std::string CacheTargetName(std::string_view musicFolder, std::string_view baseName, int n) {
    std::string name = IncludeTrailingSlash(musicFolder);
    name += baseName;
    if (n > 0)
        name += "(" + std::to_string(n) + ")";
    return name + ".mp3";
}

}  // namespace velmo
