#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "core/base/Files.h"
#include "support/TempDir.h"

using namespace velmo;

TEST(Files, EnsureFolderCreatesOnlyLevelsEndingWithSlash) {
    test::TempDir dir;
    EXPECT_TRUE(EnsureFolder(dir.path(), false));
    EXPECT_FALSE(EnsureFolder(dir.file("a/b/"), false));
    EXPECT_TRUE(EnsureFolder(dir.file("a/b/"), true));
    EXPECT_TRUE(DirectoryExists(dir.file("a/b")));
    // The last level has no slash: reported as made, but only "c/" is created.
    EXPECT_TRUE(EnsureFolder(dir.file("c/d"), true));
    EXPECT_TRUE(DirectoryExists(dir.file("c")));
    EXPECT_FALSE(DirectoryExists(dir.file("c/d")));
}

TEST(Files, AtomicWriteReplacesAndKeepsOldFileOnFailure) {
    test::TempDir dir;
    const std::string path = dir.file("x.xml");
    ASSERT_TRUE(AtomicWriteFile(path, "first"));
    ASSERT_TRUE(AtomicWriteFile(path, "second"));
    EXPECT_EQ(dir.read("x.xml"), "second");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    // A folder that does not exist: an error, nothing written.
    WriteResult r = AtomicWriteFile(dir.file("missing/x.xml"), "data");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

TEST(Files, KeepAsideUsesTimestampAndNeverOverwrites) {
    test::TempDir dir;
    dir.write("Velmo.xml", "<broken");
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 12;
    tm.tm_hour = 9;
    tm.tm_min = 8;
    tm.tm_sec = 7;
    tm.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    auto first = KeepAside(dir.file("Velmo.xml"), when);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, dir.file("Velmo.xml.bad-20261212-090807"));
    dir.write("Velmo.xml", "<broken again");
    auto second = KeepAside(dir.file("Velmo.xml"), when);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, dir.file("Velmo.xml.bad-20261212-090807-2"));
    EXPECT_EQ(dir.read("Velmo.xml.bad-20261212-090807"), "<broken");
    EXPECT_FALSE(KeepAside(dir.file("nothing-here")));
}

TEST(Files, PathParts) {
    EXPECT_EQ(ExtractFileName("/a/b/song.mp3"), "song.mp3");
    EXPECT_EQ(ExtractFilePath("/a/b/song.mp3"), "/a/b/");
    EXPECT_EQ(ExtractFileExt("/a.b/song"), "");
    EXPECT_EQ(ExtractFileExt("/a/song.tar.mp3"), ".mp3");
    EXPECT_EQ(FileBaseName("/a/song.tar.mp3"), "song.tar");
    EXPECT_EQ(IncludeTrailingSlash("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingSlash("/a/"), "/a/");
}
