// Downloading to a file against a local server: the whole body arrives under the file's
// name or nothing does, progress is told as it goes, and stopping lets go at once.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

#include "core/base/MainThread.h"
#include "core/update/HttpDownload.h"
#include "core/update/TFileDownLoadThread.h"
#include "net/LocalServers.h"
#include "support/TempDir.h"
#include "update/DownloadRoutes.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;

// Names are sorted so comparisons do not depend on directory iteration order; the tests use this
// to catch leftover partial files.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Byte i is (i*7+3) truncated to a char, a pattern that repeats every 256 bytes, so a misplaced or
// repeated chunk changes the file's content.
std::string Body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>(i * 7 + 3);
    return body;
}

TEST(Download, WholeBodyLandsUnderTheNameWithProgressUpToTheTotal) {
    test::TestHttpServer server;
    const std::string body = Body(3 * 1024 * 1024);
    test::ServeWhole(server.server(), "/up.run", body);
    server.start();
    test::TempDir dir;

    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    DownloadOptions options;
    options.progress = [&](std::uint64_t now, std::uint64_t total) {
        reports.emplace_back(now, total);
    };
    const DownloadResult result =
        DownloadToFile(server.url("/up.run"), dir.file("up.run"), options);

    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(dir.read("up.run"), body);
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"up.run"});  // no part file left
    ASSERT_FALSE(reports.empty());
    // The final report must be (size, size), and the reported amount must never go backwards.
    EXPECT_EQ(reports.back(), std::make_pair<std::uint64_t>(body.size(), body.size()));
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].first, reports[i].first);
}

TEST(Download, FailureLeavesNoFileAndTheOldOneUntouched) {
    test::TestHttpServer server;
    // The route announces 200,000 bytes, sends 20,000 and then drops the connection.
    test::ServeCutOff(server.server(), "/cut.run", 200'000, 20'000);
    server.start();

    struct Case {
        const char* name;
        std::string path;
        DownloadStatus status;
        int code;
    } cases[] = {
        {"cut off part-way", "/cut.run", DownloadStatus::NetworkError, 18 /* partial file */},
        {"not on the server", "/none.run", DownloadStatus::HttpError, 404},
    };
    // Each case gets a fresh folder that already holds an up.run. A failed download must leave
    // that file's content unchanged and add no other file.
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.write("up.run", "this morning's installer");
        const DownloadResult result = DownloadToFile(server.url(c.path), dir.file("up.run"));
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.code, c.code) << c.name;
        EXPECT_EQ(dir.read("up.run"), "this morning's installer") << c.name;
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"up.run"}) << c.name;
    }

    test::TempDir dir;
    // The target's folder does not exist; the expected result is FileError rather than the folder
    // being created.
    EXPECT_EQ(DownloadToFile(server.url("/cut.run"), dir.file("no-such-folder/up.run")).status,
              DownloadStatus::FileError);
}

TEST(Download, ThreadReportsOnTheMainThreadAndNothingOnceDestroyed) {
    test::TestHttpServer server;
    const std::string body = Body(64 * 1024);
    test::ServeWhole(server.server(), "/up.run", body);
    test::ServeSlowly(server.server(), "/slow.run", body, 64, 100ms);
    server.start();
    test::TempDir dir;
    ManualMainLoop main;
    // The registry counts running workers, and callbacks posted to the main loop run only when the
    // test pumps it.
    WorkerRegistry workers(main);

    {
        TFileDownLoadThread thread(workers, main, server.url("/up.run"), dir.file("up.run"));
        std::uint64_t lastProgress = 0, lastMaximum = 0;
        int completions = 0;
        bool onMain = true;
        // Every callback records whether it ran on the main thread; onMain stays true only if all
        // of them did.
        thread.OnProgress = [&](TFileDownLoadThread&, std::uint64_t p, std::uint64_t m) {
            onMain = onMain && main.isMainThread();
            lastProgress = p;
            lastMaximum = m;
        };
        thread.OnComplete = [&](TFileDownLoadThread& t) {
            onMain = onMain && main.isMainThread();
            EXPECT_EQ(&t, &thread);
            ++completions;
        };
        thread.OnError = [&](TFileDownLoadThread&, const DownloadResult& r) {
            ADD_FAILURE() << r.error;
        };
        ASSERT_TRUE(thread.Resume());
        ASSERT_TRUE(main.pumpUntil([&] { return completions > 0; }));
        // One extra pump delivers anything still queued after the completion, so a second
        // completion would show in the count.
        main.pump();
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(onMain);
        EXPECT_EQ(lastProgress, body.size());
        EXPECT_EQ(lastMaximum, body.size());
        EXPECT_FALSE(thread.Running());
    }

    // Gone in the middle: the worker stops at once and no report reaches the dead object.
    std::atomic<int> reports{0};
    {
        // The slow route sends 64 pieces of 1 KiB, 100 ms apart, which is about 6.3 s in all. The
        // thread is destroyed after the first report, long before the transfer ends.
        TFileDownLoadThread thread(workers, main, server.url("/slow.run"), dir.file("slow.run"));
        thread.OnProgress = [&](TFileDownLoadThread&, std::uint64_t p, std::uint64_t) {
            if (p > 0)
                ++reports;
        };
        thread.OnComplete = [&](TFileDownLoadThread&) { ++reports; };
        thread.OnError = [&](TFileDownLoadThread&, const DownloadResult&) { ++reports; };
        ASSERT_TRUE(thread.Resume());
        ASSERT_TRUE(main.pumpUntil([&] { return reports > 0; }));
    }
    const int before = reports;
    const auto start = std::chrono::steady_clock::now();
    // The worker must finish within the 3000 ms limit and was measured under 1 s, far less than
    // the roughly 6 s of transfer left. That shows destruction interrupted the download rather
    // than waiting for it.
    ASSERT_TRUE(main.pumpUntil([&] { return workers.running() == 0; }, 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // This pump would deliver any report still queued; the count must be unchanged, and no file
    // may remain under the target name.
    main.pump();
    EXPECT_EQ(reports, before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("slow.run")));
}

}  // namespace
}  // namespace velmo
