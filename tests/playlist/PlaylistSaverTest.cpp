/*
 * Checks PlaylistSaver, which gathers change notices into saves run on a worker and reports each
 * result through a callback. The fixture owns a manual main loop, manual timers and a worker
 * registry, so the test moves time forward and delivers finished work itself. The saver is given a
 * getter for the list and a callback that collects reports. The cases cover one save for a burst,
 * another save for changes made during a save, a save at exit that no later background result
 * undoes, and cleanup and failure reports.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PlaylistTestSupport.h"
#include "core/base/Files.h"
#include "core/playlist/PlaylistSaver.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

// An existing file whose root is not DefaultList and which holds another program's element, so
// saves can be checked for keeping both.
const char kFileWithForeignParts[] =
    "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
    "<MyList><Other keep=\"yes\"/><PlayerList>"
    "<LIST Path=\"/a.mp3\" Title=\"a\" Artist=\"\" Url=\"0\" Ltime=\"0\"/>"
    "</PlayerList></MyList>\n";

// A saver that writes on a worker, with the clock and the main loop in the test's hands.
class PlaylistSaverTest : public testing::Test {
  protected:
    test::TempDir dir;
    std::string path = dir.file("Default.pls");
    test::CountingOwner owner;
    TDDPlaylistItems items{owner};
    ManualMainLoop loop;
    WorkerRegistry workers{loop};
    ManualTimers timers;
    std::vector<TPlaylistWriteResult> reports;
    PlaylistSaver saver{path, timers, [this]() -> const TDDPlaylistItems& { return items; },
                        [this](const TPlaylistWriteResult& r) { reports.push_back(r); }};

    // The destructor shuts the workers down so that no save outlives the fixture's members.
    PlaylistSaverTest() { saver.RunInBackground(workers, loop); }
    ~PlaylistSaverTest() override { workers.shutdown(); }

    void Add(const std::string& fileName) {
        // One update per added entry, so each Add notifies the owner once.
        TPlaylistUpdate update(items);
        TDDPlaylistItem& item = items.Add();
        item.FileName = fileName;
        item.Title = fileName;
        item.Caption = MakeCaption(item.Title, "");
    }

    // Lets time pass and the worker finish until no save is due.
    bool Settle() {
        // Each round moves time on by one coalescing period, delivers finished work, and sleeps
        // briefly so the worker can progress. The 5000-round limit makes a stuck saver fail the
        // test instead of hanging it.
        for (int i = 0; i < 5000 && saver.Busy(); ++i) {
            timers.advance(PlaylistSaver::kCoalesceMs);
            loop.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !saver.Busy();
    }

    std::vector<std::string> SavedFileNames() const {
        test::CountingOwner o;
        TDDPlaylistItems saved(o);
        ReadPlaylist(path, saved);
        std::vector<std::string> names;
        for (int i = 0; i < saved.Count(); ++i)
            names.push_back(saved.Items(i)->FileName);
        return names;
    }
};

TEST_F(PlaylistSaverTest, ABurstOfChangesIsOneSaveOnAWorkerKeepingWhatSurroundsTheList) {
    dir.write("Default.pls", kFileWithForeignParts);
    ASSERT_EQ(saver.Load(items).added, 1);
    // Gone from disk after the start: a save that read the file again would lose the
    // other program's element and the root's name.
    ASSERT_EQ(std::remove(path.c_str()), 0);

    for (int i = 0; i < 100; ++i) {
        Add("/f" + std::to_string(i) + ".mp3");
        saver.Changed();
    }
    // Just short of the coalescing period, nothing may have been written yet.
    timers.advance(PlaylistSaver::kCoalesceMs - 1);
    loop.pump();
    EXPECT_FALSE(FileExists(path)) << "nothing is written before the burst is over";
    ASSERT_TRUE(Settle());

    // A hundred change notices inside one period give a single save of all 101 entries.
    ASSERT_EQ(reports.size(), 1u) << "one save for the whole burst";
    EXPECT_TRUE(reports[0].ok) << reports[0].error;
    const std::vector<std::string> names = SavedFileNames();
    ASSERT_EQ(names.size(), 101u);
    EXPECT_EQ(names.front(), "/a.mp3");
    EXPECT_EQ(names.back(), "/f99.mp3");
    const std::string text = dir.read("Default.pls");
    EXPECT_NE(text.find("<MyList>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Other keep=\"yes\"/>"), std::string::npos) << text;
}

TEST_F(PlaylistSaverTest, ChangesDuringASaveAreSavedAfterIt) {
    saver.Load(items);
    // Each round adds an entry and lets a full period pass while the previous save may still be
    // running. The file must end up with all 20 entries, so a change made during a save is saved
    // after it.
    for (int round = 0; round < 20; ++round) {
        Add("/r" + std::to_string(round) + ".mp3");
        saver.Changed();
        // The save of the previous round may still be running.
        timers.advance(PlaylistSaver::kCoalesceMs);
        loop.pump();
    }
    ASSERT_TRUE(Settle());
    const std::vector<std::string> names = SavedFileNames();
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.back(), "/r19.mp3");
    for (const TPlaylistWriteResult& r : reports)
        EXPECT_TRUE(r.ok) << r.error;
}

TEST_F(PlaylistSaverTest, TheSaveAtExitIsTheLastWord) {
    saver.Load(items);
    for (int i = 0; i < 2000; ++i)
        Add("/old" + std::to_string(i) + ".mp3");
    saver.Changed();
    timers.advance(PlaylistSaver::kCoalesceMs);  // a background save of 2000 entries starts
    items.Clear();
    Add("/final.mp3");
    // SaveNow writes the cleared list at once and reports success.
    ASSERT_TRUE(saver.SaveNow());
    // Whenever the background save ends, it cannot put the old entries back.
    loop.pumpUntil([&] { return workers.running() == 0; });
    // One more pump delivers the background save's completion before the file is read.
    loop.pump();
    EXPECT_EQ(SavedFileNames(), std::vector<std::string>{"/final.mp3"});
}

TEST_F(PlaylistSaverTest, LoadRemovesStaleTemporaryFilesAndFailuresAreReported) {
    // A leftover temporary file named the way the writer names its own, beside the playlist.
    dir.write("Default.pls.tmp-Ab12Cd", "torn by a crash");
    saver.Load(items);
    EXPECT_FALSE(FileExists(dir.file("Default.pls.tmp-Ab12Cd")));

    // This saver's folder does not exist. Its save fails on the worker, and the failure reaches
    // the report callback once with an error text.
    PlaylistSaver nowhere(
        dir.file("missing/Default.pls"), timers,
        [this]() -> const TDDPlaylistItems& { return items; },
        [this](const TPlaylistWriteResult& r) { reports.push_back(r); });
    nowhere.RunInBackground(workers, loop);
    nowhere.Changed();
    timers.advance(PlaylistSaver::kCoalesceMs);
    ASSERT_TRUE(loop.pumpUntil([&] { return !nowhere.Busy(); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].ok);
    EXPECT_FALSE(reports[0].error.empty());
}

}  // namespace
