#include <gtest/gtest.h>

#include <fstream>

#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"
#include "core/online/ServerAddress.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

// Writes through TDKConfig to the same file name and root that ResolveServerHost reads, so the
// tests use the real settings format.
void ConfigureHost(const test::TempDir& data, const std::string& host) {
    TDKConfig config(data.file(kConfigFileName), kConfigRoot);
    config.WriteString("Network/SERVER", "HOST", host);
}

}  // namespace

TEST(ServerAddress, EnvironmentThenSettingsThenDefault) {
    test::TempDir data;
    EXPECT_EQ(ResolveServerHost(nullptr, data.path()), kDefaultServerHost);
    EXPECT_FALSE(std::ifstream(data.file(kConfigFileName)).good()) << "reading wrote a file";

    ConfigureHost(data, "music.example.org");
    EXPECT_EQ(ResolveServerHost(nullptr, data.path()), "music.example.org");
    EXPECT_EQ(ResolveServerHost("", data.path()), "music.example.org");
    EXPECT_EQ(ResolveServerHost("10.0.0.5:8081", data.path()), "10.0.0.5:8081");
}

TEST(ServerAddress, HostsAsPeopleWriteThem) {
    test::TempDir data;
    EXPECT_EQ(ResolveServerHost(" http://h.example:81/ ", data.path()), "h.example:81");
    EXPECT_EQ(ResolveServerHost("HTTP://h", data.path()), "h");
    // Trimming the blanks and the slash leaves nothing, which counts as no host and gives the
    // default.
    EXPECT_EQ(ResolveServerHost(" / ", data.path()), kDefaultServerHost);
}

TEST(ServerAddress, DamagedSettingsFileGivesTheDefaultAndStaysAsItWas) {
    test::TempDir data;
    data.write(kConfigFileName, "<MainConfig><Network><SERVER HOST=");
    EXPECT_EQ(ResolveServerHost(nullptr, data.path()), kDefaultServerHost);
    EXPECT_EQ(data.read(kConfigFileName), "<MainConfig><Network><SERVER HOST=");
}

TEST(ServerAddress, UrlOfAPath) {
    EXPECT_EQ(ServerUrl("h:1", "/mpost/hot.asp?id=5"), "http://h:1/mpost/hot.asp?id=5");
    EXPECT_EQ(ServerUrl(kDefaultServerHost, "/soft/update.xml"),
              "http://127.0.0.1:8080/soft/update.xml");
}
