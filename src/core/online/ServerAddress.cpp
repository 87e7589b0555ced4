#include "core/online/ServerAddress.h"

#include <cstdlib>

#include "core/base/Text.h"
#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"

namespace velmo {

namespace {

// A host as people write it: blanks around it, a scheme in front or a slash behind.
std::string NormalisedHost(std::string_view setting) {
    std::string host = Trim(setting);
    constexpr std::string_view kScheme = "http://";
    if (host.size() >= kScheme.size() &&
        EqualsIgnoreCaseAscii(std::string_view(host).substr(0, kScheme.size()), kScheme))
        host.erase(0, kScheme.size());
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

std::string ConfiguredHost(const std::string& dataFolder) {
    // The file name is appended directly, so dataFolder must end with a separator.
    const std::string file = dataFolder + kConfigFileName;
    TDKConfig config(file, kConfigRoot);
    return config.ReadString("Network/SERVER", "HOST", "");
}

}  // namespace

std::string ResolveServerHost(const char* serverEnv, const std::string& dataFolder) {
    if (serverEnv) {
        std::string host = NormalisedHost(serverEnv);
        if (!host.empty())
            return host;
    }
    std::string host = NormalisedHost(ConfiguredHost(dataFolder));
    if (!host.empty())
        return host;
    return kDefaultServerHost;
}

std::string ServerHostSetting(const std::string& dataFolder) {
    return ResolveServerHost(std::getenv(kServerEnvVariable), dataFolder);
}

std::string ServerUrl(std::string_view host, std::string_view path) {
    std::string url = "http://";
    url += host;
    url += path;
    return url;
}

}  // namespace velmo
