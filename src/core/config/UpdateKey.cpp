/*
 * Reads the update-signing key from the Network/UPDATE KEY setting, falling back to the built-in
 * release key when the trimmed value is empty.
 */
#include "core/config/UpdateKey.h"

#include "core/base/Text.h"
#include "core/config/TDKConfig.h"

namespace velmo {

std::string ReadUpdateKey(TDKConfig& config) {
    std::string key = Trim(config.ReadString("Network/UPDATE", "KEY", ""));
    return key.empty() ? std::string(kReleaseUpdateKey) : key;
}

}  // namespace velmo
