// Where the installer is saved, the progress bar's arithmetic, and the prefix the
// installer is started with.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "core/update/InstallerRules.h"
#include "support/TempDir.h"

namespace velmo {
namespace {

TEST(InstallerRules, FileIsNamedByTodaysDateAsAShellArchive) {
    std::tm local{};
    local.tm_year = 2010 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 15;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(InstallerFileName("/data/update/", when), "/data/update/up100315.run");
    EXPECT_EQ(InstallerFileName("/data/update", when), "/data/update/up100315.run");
}

TEST(InstallerRules, ProgressPercent) {
    constexpr std::uint64_t MB = 1024 * 1024;
    struct Case {
        std::uint64_t progress, maximum;
        std::optional<int> percent;
    } cases[] = {
        {5, 0, std::nullopt},  // unknown size: the bar stays where it is
        {0, 100, 0},
        {1, 3, 33},
        {50, 100, 50},
        {100, 100, 100},
        {150, 100, 100},             // a server that sends more than it announced
        {45 * MB, 90 * MB, 50},      // × 100 would wrap round in 32 bits
        {3072 * MB, 4096 * MB, 75},  // past 4 GiB counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercent(c.progress, c.maximum), c.percent)
            << c.progress << "/" << c.maximum;
}

TEST(InstallerRules, PrefixOnlyForAnInstalledLayout) {
    test::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("usr/bin"));
    fs::create_directories(dir.file("usr/share/velmo/skin"));
    fs::create_directories(dir.file("half/bin"));
    fs::create_directories(dir.file("build/bin/skin"));

    const std::string installed = dir.file("usr");
    EXPECT_EQ(InstallPrefixOf(installed + "/bin/velmo"), installed);
    EXPECT_TRUE(UserCanWritePrefix(installed));
    // A bin/ without the program's data beside it, and a build tree (skins beside the
    // executable): no prefix to replace.
    EXPECT_EQ(InstallPrefixOf(dir.file("half/bin/velmo")), std::nullopt);
    EXPECT_EQ(InstallPrefixOf(dir.file("build/bin/velmo")), std::nullopt);
    EXPECT_EQ(InstallPrefixOf("velmo"), std::nullopt);

    EXPECT_EQ(InstallerArguments(installed),
              (std::vector<std::string>{"--silent", "--prefix", installed}));
    EXPECT_EQ(InstallerArguments(std::nullopt), std::vector<std::string>{"--silent"});
}

}  // namespace
}  // namespace velmo
