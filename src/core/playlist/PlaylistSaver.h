#pragma once
// Saves the playlist file without holding up the window. A change asks for a save; the
// changes of the next moment (files added one by one, a folder's tags filling in) join
// it, and then the entries are copied on the main thread and written by a worker. One
// save runs at a time; a change made while it runs is saved after it. At exit SaveNow
// writes the last state on the calling thread, after any save still running, which can
// then no longer overwrite it.
//
// Without RunInBackground (tests, tools) every change is saved at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/base/MainThread.h"
#include "core/base/Timer.h"
#include "core/base/Workers.h"
#include "core/playlist/PlaylistStore.h"

namespace velmo {

class PlaylistSaver {
  public:
    // Where the entries are; asked on the main thread, which copies them for the save.
    using Source = std::function<const TDDPlaylistItems&()>;
    // Hears how each save went; runs on the main thread.
    using Report = std::function<void(const TPlaylistWriteResult&)>;

    // How long after the first change of a burst its save starts.
    static constexpr int kCoalesceMs = 500;

    PlaylistSaver(std::string path, TimerFactory& timers, Source source, Report report);
    ~PlaylistSaver();
    PlaylistSaver(const PlaylistSaver&) = delete;
    PlaylistSaver& operator=(const PlaylistSaver&) = delete;

    void RunInBackground(WorkerRegistry& workers, MainThread& main);

    const std::string& Path() const { return path_; }
    // Reads the file into `items` (before any save; stale temporary files of earlier
    // crashed saves are removed first).
    TPlaylistReadResult Load(TDDPlaylistItems& items);
    // The entries changed: save them soon.
    void Changed();
    // Saves now, on this thread, and reports the result too.
    TPlaylistWriteResult SaveNow();
    // A save is asked for or running.
    bool Busy() const { return dirty_ || running_; }

  private:
    struct Shared;
    void StartBackgroundSave();
    void Finished(const TPlaylistWriteResult& result, bool written,
                  std::shared_ptr<TPlaylistSnapshot> buffer);
    // The copy's buffer, kept from save to save while no worker holds it.
    std::shared_ptr<TPlaylistSnapshot> TakeBuffer();

    std::string path_;
    Source source_;
    Report report_;
    std::shared_ptr<TPlaylistSnapshot> buffer_;
    std::unique_ptr<Timer> timer_;
    std::shared_ptr<Shared> shared_;
    WorkerRegistry* workers_ = nullptr;
    MainThread* main_ = nullptr;
    std::uint64_t nextSequence_ = 0;
    bool dirty_ = false;
    bool running_ = false;
};

}  // namespace velmo
