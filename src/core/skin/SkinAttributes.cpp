/*
 * Reads a skin element's attributes and loads its image, preferring the double-size file at image
 * scale 2. It also derives the image scale from a pixel ratio, the double-size file name, and the
 * sorted list of installed skins.
 */
#include "core/skin/SkinAttributes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/gfx/GfxError.h"
#include "core/gfx/TDDBitmap32.h"
#include "core/skin/SkinImagePrefetch.h"

namespace velmo {

std::string SkinAttributes::Id() const {
    return LowerAscii(Text("id"));
}

void SkinAttributes::LoadImage(TDDBitmap32& image) const {
    const std::string path = ImagePath();
    // At scale 2 the order is the prefetched @2x image, then the @2x file; after that come the
    // same two sources for the plain image. The plain file is read last, so its GfxError reaches
    // the caller.
    if (imageScale_ >= 2) {
        const std::string dense = HighDensityImagePath(path);
        if (prefetched_ && prefetched_->Take(dense, image)) {
            image.SetScale(2);
            return;
        }
        if (FileExists(dense)) {
            try {
                image.LoadFromFile(dense);
                image.SetScale(2);
                return;
            } catch (const GfxError&) {
                // A damaged 2x image: the skin's own image serves, enlarged.
            }
        }
    }
    if (prefetched_ && prefetched_->Take(path, image)) {
        image.SetScale(1);
        return;
    }
    image.LoadFromFile(path);
    image.SetScale(1);
}

int SkinImageScale(double ratio) {
    // A ratio of 1.25 gives 1; ratios of 1.5 and 2 give 2.
    return ratio >= 1.5 ? 2 : 1;
}

std::string HighDensityImagePath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

std::vector<std::string> InstalledSkinNames(const std::string& programFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms mean a missing skin folder gives an empty list, and an entry whose type
    // cannot be read is left out rather than raising an exception.
    for (const auto& entry : std::filesystem::directory_iterator(programFolder + "skin/", ec)) {
        std::error_code typeError;
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(typeError) && !name.empty() && name.front() != '.')
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace velmo
