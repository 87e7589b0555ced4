/*
 * Tests the file helpers: making folders, replacing a file through a temporary file, moving a
 * broken file aside under a timestamped name, splitting paths, guarded reads and removing leftover
 * temporaries. Folders, FIFOs, devices and symbolic links pin down the rules. Reads refuse
 * anything but a regular file. Writes follow links to the file they name and never replace
 * anything else. A new file's mode follows the umask, and a replaced file keeps its mode.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "core/base/Files.h"
#include "support/TempDir.h"

using namespace velmo;

TEST(Files, EnsureFolderCreatesOnlyLevelsEndingWithSlash) {
    test::TempDir dir;
    // An existing folder counts as success even when creation is off.
    EXPECT_TRUE(EnsureFolder(dir.path(), false));
    // With creation off, a missing folder is only reported and never made.
    EXPECT_FALSE(EnsureFolder(dir.file("a/b/"), false));
    EXPECT_TRUE(EnsureFolder(dir.file("a/b/"), true));
    EXPECT_TRUE(DirectoryExists(dir.file("a/b")));
    // The last level has no slash: reported as made, but only "c/" is created.
    EXPECT_TRUE(EnsureFolder(dir.file("c/d"), true));
    EXPECT_TRUE(DirectoryExists(dir.file("c")));
    EXPECT_FALSE(DirectoryExists(dir.file("c/d")));
    // A file in the way: nothing can be made, and that is reported.
    ASSERT_TRUE(AtomicWriteFile(dir.file("f"), "x"));
    // Here "f" is a file, so "f/g/" cannot be made under it.
    EXPECT_FALSE(EnsureFolder(dir.file("f/g/"), true));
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
    // The parent folder is not created for the write; the result carries the reason instead.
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
    // mktime counts tm_mon from zero, and tm_isdst = -1 lets it work out daylight saving, so the
    // local time in the name matches the fields as set.
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    auto first = KeepAside(dir.file("Velmo.xml"), when);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, dir.file("Velmo.xml.bad-20261212-090807"));
    dir.write("Velmo.xml", "<broken again");
    auto second = KeepAside(dir.file("Velmo.xml"), when);
    ASSERT_TRUE(second);
    // The first name is taken, so "-2" is added; the first kept file keeps its own content.
    EXPECT_EQ(*second, dir.file("Velmo.xml.bad-20261212-090807-2"));
    EXPECT_EQ(dir.read("Velmo.xml.bad-20261212-090807"), "<broken");
    // A missing file gives an empty optional.
    EXPECT_FALSE(KeepAside(dir.file("nothing-here")));
}

TEST(Files, PathParts) {
    EXPECT_EQ(ExtractFileName("/a/b/song.mp3"), "song.mp3");
    EXPECT_EQ(ExtractFilePath("/a/b/song.mp3"), "/a/b/");
    // A dot in a folder name is not an extension; only the last dot of the file name counts, which
    // is also why FileBaseName keeps "song.tar".
    EXPECT_EQ(ExtractFileExt("/a.b/song"), "");
    EXPECT_EQ(ExtractFileExt("/a/song.tar.mp3"), ".mp3");
    EXPECT_EQ(FileBaseName("/a/song.tar.mp3"), "song.tar");
    EXPECT_EQ(IncludeTrailingSlash("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingSlash("/a/"), "/a/");
}

// Anything but a regular file is "cannot read" with a reason, and never blocks or throws
// (a folder used to abort the program, a FIFO to freeze it).
TEST(Files, ReadRefusesWhatIsNotARegularFile) {
    test::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.file("folder"), "文件夹"},
        {dir.file("fifo"), "不是普通文件"},
        {"/dev/zero", "不是普通文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A folder gives a reason that mentions 文件夹 (folder); the FIFO and /dev/zero, which would
        // block or never end if read, give 不是普通文件 (not a regular file).
        const FileRead r = ReadFile(c.path);
        EXPECT_EQ(r.status, FileReadStatus::Unreadable);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_FALSE(ReadFileBytes(c.path));
    }
    const FileRead missing = ReadFile(dir.file("nothing"));
    // A missing file has its own status and no error text, so callers can tell "not there yet"
    // from "cannot be read".
    EXPECT_EQ(missing.status, FileReadStatus::Missing);
    EXPECT_TRUE(missing.error.empty());
}

TEST(Files, ReadStopsAtTheLimit) {
    test::TempDir dir;
    dir.write("a", std::string(200000, 'x'));
    const FileRead r = ReadFile(dir.file("a"), 70000);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.bytes.size(), 70000u);
    // ReadFileBytes, called without a limit, returns all 200000 bytes of this file.
    EXPECT_EQ(ReadFileBytes(dir.file("a"))->size(), 200000u);
}

TEST(Files, AtomicWriteGoesThroughSymbolicLinks) {
    test::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    dir.write("real/Default.pls", "old");
    // The relative link target resolves against the link's folder.
    ASSERT_EQ(::symlink("real/Default.pls", dir.file("Default.pls").c_str()), 0);
    // A link whose target is not there yet: the target is created.
    ASSERT_EQ(::symlink(dir.file("real/Velmo.xml").c_str(), dir.file("Velmo.xml").c_str()), 0);

    ASSERT_TRUE(AtomicWriteFile(dir.file("Default.pls"), "new"));
    ASSERT_TRUE(AtomicWriteFile(dir.file("Velmo.xml"), "settings"));
    for (const char* link : {"Default.pls", "Velmo.xml"}) {
        struct stat st {};
        ASSERT_EQ(::lstat(dir.file(link).c_str(), &st), 0);
        // The write replaces the target file, not the link, so each name stays a link.
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " stays a link";
    }
    EXPECT_EQ(dir.read("real/Default.pls"), "new");
    EXPECT_EQ(dir.read("real/Velmo.xml"), "settings");

    // Keeping a file aside moves the file the link names; the link stays for the next save.
    const std::optional<std::string> aside = KeepAside(dir.file("Default.pls"));
    ASSERT_TRUE(aside);
    // The aside copy is made next to the real file, not next to the link.
    EXPECT_EQ(ExtractFilePath(*aside), dir.file("real/"));
    EXPECT_EQ(ReadFileBytes(*aside), "new");
    ASSERT_TRUE(AtomicWriteFile(dir.file("Default.pls"), "again"));
    EXPECT_EQ(dir.read("real/Default.pls"), "again");
}

TEST(Files, AtomicWriteNeverReplacesWhatIsNotAFile) {
    test::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    // A link to a device: replacing it would replace the device itself.
    ASSERT_EQ(::symlink("/dev/null", dir.file("null").c_str()), 0);
    for (const char* name : {"folder", "fifo", "null"}) {
        SCOPED_TRACE(name);
        const WriteResult r = AtomicWriteFile(dir.file(name), "data");
        // A folder, a FIFO and a link to a device are all refused with a reason.
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_TRUE(DirectoryExists(dir.file("folder")));
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The folder, the FIFO and the link remain, and no temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3)
        << "no temporary file is left";
}

TEST(Files, NewFilesHonourTheUmaskAndReplacedFilesKeepTheirMode) {
    test::TempDir dir;
    // New files get 0666 minus the umask: 077 gives 0600 and 022 gives 0644. The old umask is
    // restored before any assertion can return early, so it cannot leak into later tests.
    const mode_t old = ::umask(077);
    const WriteResult created = AtomicWriteFile(dir.file("new.xml"), "a");
    ::umask(022);
    const WriteResult wide = AtomicWriteFile(dir.file("wide.xml"), "a");
    ::umask(old);
    ASSERT_TRUE(created);
    ASSERT_TRUE(wide);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("new.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.file("wide.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    ASSERT_EQ(::chmod(dir.file("new.xml").c_str(), 0640), 0);
    // After the chmod to 0640, a replacing write keeps 0640 instead of working it out again from
    // the umask.
    ASSERT_TRUE(AtomicWriteFile(dir.file("new.xml"), "b"));
    ASSERT_EQ(::stat(dir.file("new.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Files, StaleTemporaryFilesOfOurPatternAreRemoved) {
    test::TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("real/Default.pls", dir.file("Default.pls").c_str()), 0);
    dir.write("real/Default.pls", "list");
    // Only files named after the link's target with ".tmp-" and six letters or digits, in the
    // target's folder, match the pattern.
    dir.write("real/Default.pls.tmp-aB3xY9", "torn");  // left by a crash
    dir.write("real/Default.pls.tmp-Q1w2E3", "torn");
    const char* kept[] = {
        "real/Default.pls.tmp-abc",     // not six letters
        "real/Default.pls.tmp-abc-de",  // not our letters
        "real/Other.pls.tmp-aB3xY9",    // another file's
        "real/Default.pls.bad-20261212-090807",
    };
    for (const char* name : kept)
        dir.write(name, "x");
    // A folder whose name matches the pattern is left alone.
    ASSERT_EQ(::mkdir(dir.file("real/Default.pls.tmp-ZZZZZZ").c_str(), 0755), 0);

    // The return value is the number of files removed: the two torn temporaries, leaving the real
    // list untouched.
    EXPECT_EQ(RemoveStaleTempFiles(dir.file("Default.pls")), 2);
    EXPECT_EQ(dir.read("real/Default.pls"), "list");
    EXPECT_FALSE(FileExists(dir.file("real/Default.pls.tmp-aB3xY9")));
    for (const char* name : kept)
        EXPECT_TRUE(FileExists(dir.file(name))) << name;
    EXPECT_TRUE(DirectoryExists(dir.file("real/Default.pls.tmp-ZZZZZZ")));
}
