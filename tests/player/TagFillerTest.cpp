/*
 * Checks that TagFiller reads tags for a list of jobs off the main thread and hands results back
 * on the main loop. Results come in order, in chunks, with progress after each chunk. A second
 * test checks that a filler destroyed before its worker finishes applies nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/player/TagFiller.h"

using namespace velmo;

namespace {
TAddedFile FakeTags(const std::string& path) {
    TAddedFile file;
    // The title is built from the path so the chunk callback can match each result to its job.
    file.tags = TTags{"title of " + path, "", "", 0.001};
    return file;
}
}  // namespace

TEST(TagFiller, ChunksArriveInOrderOnTheMainThreadWithProgress) {
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    TagFiller filler(workers, loop, FakeTags);
    std::vector<TagFiller::Job> jobs;
    for (int i = 0; i < 150; ++i)
        jobs.push_back({static_cast<TPlaylistItemId>(i + 1), "f" + std::to_string(i)});
    std::vector<TPlaylistItemId> applied;
    std::vector<std::pair<int, int>> progress;
    bool onMain = true;
    filler.Start(
        jobs,
        [&](const std::vector<TagFiller::Result>& chunk) {
            // This stays true only if every chunk callback ran on the main loop's thread.
            onMain = onMain && loop.isMainThread();
            for (const auto& [job, file] : chunk) {
                EXPECT_EQ(file.tags.Title, "title of " + job.path);
                applied.push_back(job.id);
            }
        },
        [&](int done, int total) { progress.emplace_back(done, total); });
    EXPECT_TRUE(filler.Busy());
    ASSERT_TRUE(loop.pumpUntil([&] { return !filler.Busy(); }));
    EXPECT_TRUE(onMain);
    ASSERT_EQ(applied.size(), 150u);
    for (std::size_t i = 0; i < applied.size(); ++i)
        EXPECT_EQ(applied[i], i + 1);
    // Progress is reported after each chunk: 150 jobs arrive as 64 + 64 + 22.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{64, 150}, {128, 150}, {150, 150}}));
}

TEST(TagFiller, ADestroyedFillerAppliesNothing) {
    ManualMainLoop loop;
    WorkerRegistry workers(loop);
    std::atomic<bool> release{false};
    int applied = 0;
    {
        // The reader blocks until release is set, so the filler is destroyed while its only job is
        // still running.
        TagFiller filler(workers, loop, [&](const std::string& p) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return FakeTags(p);
        });
        filler.Start(
            {{1, "a"}}, [&](const std::vector<TagFiller::Result>&) { ++applied; }, nullptr);
    }
    release = true;
    // First wait until the worker has returned, then pump once more so that any result it posted
    // would run. Only then can applied == 0 show that nothing was delivered.
    loop.pumpUntil([&] { return workers.running() == 0; });
    loop.pump();
    EXPECT_EQ(applied, 0);
}
