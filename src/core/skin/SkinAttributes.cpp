#include "core/skin/SkinAttributes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/base/Text.h"
#include "core/gfx/TDDBitmap32.h"
#include "core/skin/SkinImagePrefetch.h"

namespace velmo {

std::string SkinAttributes::Id() const {
    return LowerAscii(Text("id"));
}

void SkinAttributes::LoadImage(TDDBitmap32& image) const {
    const std::string path = ImagePath();
    if (prefetched_ && prefetched_->Take(path, image))
        return;
    image.LoadFromFile(path);
}

std::vector<std::string> InstalledSkinNames(const std::string& programFolder) {
    std::vector<std::string> names;
    std::error_code ec;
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
