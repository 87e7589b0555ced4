#include "core/skin/SkinAttributes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/base/Text.h"

namespace velmo {

std::string SkinAttributes::Id() const {
    return LowerAscii(Text("id"));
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
