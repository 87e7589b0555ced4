#pragma once
// Where the product web server lives. Every request to it (reports, start page, random
// music, update check) goes to "http://" + host + path; the host is a setting so that a
// test server, a staging host or the real one can be used without a rebuild.

#include <string>
#include <string_view>

namespace velmo {

// Used when neither the environment nor the settings file names a host: a server on this
// machine, as during development.
inline constexpr const char* kDefaultServerHost = "127.0.0.1:8080";
inline constexpr const char* kServerEnvVariable = "VELMO_SERVER";

// The host (a name or address, optionally ":port"): `serverEnv` when it is set and not
// empty, else Network/SERVER HOST of dataFolder + "Velmo.xml", else kDefaultServerHost.
// A leading "http://" and trailing "/" in a setting are dropped.
std::string ResolveServerHost(const char* serverEnv, const std::string& dataFolder);

// ResolveServerHost with the process environment's VELMO_SERVER.
std::string ServerHostSetting(const std::string& dataFolder);

// "http://" + host + path; `path` starts with "/" ("/mpost/hot.asp?id=12").
std::string ServerUrl(std::string_view host, std::string_view path);

}  // namespace velmo
