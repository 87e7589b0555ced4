// Which files of the plugins folder the host loads: only "*.so" files nobody else may
// change, in name order, at most 64.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/plugin/TUSGeneralPurpose.h"
#include "plugin/PluginFixture.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using PluginFolderTest = PluginFixture;

TEST_F(PluginFolderTest, AnEmptyOrMissingFolderLoadsNothingAndBroadcastAnswersOne) {
    // Three cases: an existing empty folder, a missing folder, and an empty path.
    for (const std::string& folder : {folder_, temp_.file("no-such-folder"), std::string()}) {
        SCOPED_TRACE(folder);
        TUSGeneralPurpose host(folder);
        EXPECT_EQ(host.Count(), 0);
        // With no plug-in to answer, Broadcast returns 1.
        EXPECT_EQ(host.Broadcast(VELMO_EVENT_TRACK_STARTED, nullptr, 0), 1);
        EXPECT_THAT(host.Notice(), IsEmpty());
    }
}

TEST_F(PluginFolderTest, AFolderOthersMayWriteToIsRefusedWhole) {
    const std::string path = Install("answer0");
    // Each of these modes lets the group or others write, and the sticky 01777 counts as well. Any
    // one of them refuses the whole folder.
    for (mode_t mode : {0777, 0775, 0757, 01777}) {
        SCOPED_TRACE(mode);
        chmod(folder_.c_str(), mode);
        TUSGeneralPurpose host(folder_);
        EXPECT_EQ(host.Count(), 0);
        // The refusal comes before any library is opened, so nothing is mapped and nothing is
        // logged.
        EXPECT_FALSE(StillLoaded(path));
        EXPECT_THAT(host.Notice(), HasSubstr("插件文件夹"));
    }
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(PluginFolderTest, AFileOthersMayWriteToIsSkippedAndTheRestLoad) {
    // a.so is group-writable and b.so is other-writable, so only c.so at 0755 loads.
    Install("answer0", "a.so", 0775);
    Install("answer7", "b.so", 0757);
    Install("answer0", "c.so");
    TUSGeneralPurpose host(folder_);
    EXPECT_EQ(host.Count(), 1);
    // The notice names the skipped file.
    EXPECT_THAT(host.Notice(), HasSubstr("a.so"));
    EXPECT_THAT(Log(), ElementsAre("answer0 100"));
    // Asked for directly, it is refused as well.
    EXPECT_FALSE(host.LoadPlugin(folder_ + "/a.so"));
}

TEST_F(PluginFolderTest, LoadsSharedObjectsOnlyInNameOrder) {
    Install("answer7", "b.so");
    Install("answer0", "a.so");
    // Only names ending exactly in ".so" that are regular files load. c.so.1, d.txt and the folder
    // e.so are passed over.
    Install("answer0", "c.so.1");
    Install("answer0", "d.txt");
    std::filesystem::create_directory(folder_ + "/e.so");
    TUSGeneralPurpose host(folder_);
    EXPECT_EQ(host.Count(), 2);
    // a.so (answer0) logs first although it was installed second, because loading goes by name.
    EXPECT_THAT(Log(), ElementsAre("answer0 100", "answer7 100"));
    EXPECT_THAT(host.Notice(), IsEmpty());
}

TEST_F(PluginFolderTest, TheSixtyFifthPluginIsNotLoaded) {
    for (int i = 0; i < 65; ++i) {
        char name[16];
        // Names p00.so to p64.so sort in install order, so the one left out is p64, the only
        // answer7.
        std::snprintf(name, sizeof name, "p%02d.so", i);
        Install(i == 64 ? "answer7" : "answer0", name);
    }
    TUSGeneralPurpose host(folder_);
    EXPECT_EQ(host.Count(), TUSGeneralPurpose::kMaxPlugins);
    // 0 is the answer0 plug-ins' value. Had p64 loaded, the last answer would be 7.
    EXPECT_EQ(host.Broadcast(VELMO_EVENT_TRACK_STARTED, nullptr, 0), 0);
    EXPECT_FALSE(StillLoaded(folder_ + "/p64.so"));
}

}  // namespace
}  // namespace velmo::test
