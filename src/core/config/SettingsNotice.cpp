#include "core/config/SettingsNotice.h"

#include "core/base/Files.h"
#include "core/config/TDKConfig.h"

namespace velmo {

std::string SettingsResetNotice(const TDKConfig& config) {
    if (!config.LoadFailed())
        return {};
    // A file is kept aside before the first save over it; anything else in its place
    // (a folder) is left as it is and the settings are not saved.
    const std::string fate = FileExists(config.FileName()) ? "；原文件将在保存前另存" : "";
    return "设置文件无法使用，已恢复默认设置（" + config.LastError() + "）" + fate;
}

std::string SettingsKeptAsideNotice(const TDKConfig& config) {
    if (config.KeptAsidePath().empty())
        return {};
    return "损坏的设置文件已另存为 " + config.KeptAsidePath();
}

}  // namespace velmo
