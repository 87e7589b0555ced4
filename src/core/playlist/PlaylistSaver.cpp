#include "core/playlist/PlaylistSaver.h"

#include <mutex>

#include "core/base/Files.h"

namespace velmo {

// The store and what the worker and the main thread agree on. A save takes the lock for
// the whole write, so saves never overlap, and one that was overtaken by a later save
// writes nothing.
struct PlaylistSaver::Shared {
    explicit Shared(std::string path) : store(std::move(path)) {}
    std::mutex lock;
    PlaylistStore store;
    std::uint64_t written = 0;
    // Cleared when the saver goes; completions still queued then do nothing.
    PlaylistSaver* owner = nullptr;
};

PlaylistSaver::PlaylistSaver(std::string path, TimerFactory& timers, Source source, Report report)
    : path_(path),
      source_(std::move(source)),
      report_(std::move(report)),
      timer_(timers.createTimer()),
      shared_(std::make_shared<Shared>(std::move(path))) {
    shared_->owner = this;
    timer_->onTimeout = [this] {
        timer_->stop();
        StartBackgroundSave();
    };
}

PlaylistSaver::~PlaylistSaver() {
    shared_->owner = nullptr;
}

void PlaylistSaver::RunInBackground(WorkerRegistry& workers, MainThread& main) {
    workers_ = &workers;
    main_ = &main;
}

TPlaylistReadResult PlaylistSaver::Load(TDDPlaylistItems& items) {
    RemoveStaleTempFiles(path_);
    const std::lock_guard hold(shared_->lock);
    return shared_->store.Load(items);
}

std::shared_ptr<TPlaylistSnapshot> PlaylistSaver::TakeBuffer() {
    std::shared_ptr<TPlaylistSnapshot> buffer = std::move(buffer_);
    if (!buffer)
        buffer = std::make_shared<TPlaylistSnapshot>();
    buffer->Assign(source_());
    return buffer;
}

void PlaylistSaver::Changed() {
    if (!workers_) {
        SaveNow();
        return;
    }
    dirty_ = true;
    // The first change of a burst sets the moment; later ones ride along.
    if (!running_ && !timer_->active())
        timer_->start(kCoalesceMs);
}

void PlaylistSaver::StartBackgroundSave() {
    if (!dirty_ || running_)
        return;
    dirty_ = false;
    running_ = true;
    const std::uint64_t sequence = ++nextSequence_;
    std::weak_ptr<Shared> weak = shared_;
    // The copy is made here, on the main thread; the worker only reads it.
    std::shared_ptr<TPlaylistSnapshot> entries = TakeBuffer();
    const WorkerRegistry::Id id = workers_->start(
        [shared = shared_, weak, sequence, entries](std::stop_token) -> WorkerRegistry::Completion {
            TPlaylistWriteResult result;
            bool written = false;
            {
                const std::lock_guard hold(shared->lock);
                if (sequence > shared->written) {
                    result = shared->store.Save(*entries);
                    shared->written = sequence;
                    written = true;
                }
            }
            // The buffer goes back to the saver for the next copy.
            return [weak, result, written, entries] {
                if (auto s = weak.lock(); s && s->owner)
                    s->owner->Finished(result, written, entries);
            };
        });
    if (id == 0) {
        // Shutting down: the save at exit writes these entries.
        running_ = false;
        dirty_ = true;
    }
}

void PlaylistSaver::Finished(const TPlaylistWriteResult& result, bool written,
                             std::shared_ptr<TPlaylistSnapshot> buffer) {
    running_ = false;
    buffer_ = std::move(buffer);
    if (written && report_)
        report_(result);
    if (dirty_)
        timer_->start(kCoalesceMs);
}

TPlaylistWriteResult PlaylistSaver::SaveNow() {
    timer_->stop();
    dirty_ = false;
    const std::uint64_t sequence = ++nextSequence_;
    // While a worker holds the buffer, this copy takes a new one.
    const std::shared_ptr<TPlaylistSnapshot> entries = TakeBuffer();
    TPlaylistWriteResult result;
    {
        // Waits for a save still running on the worker (only at exit in the player).
        const std::lock_guard hold(shared_->lock);
        result = shared_->store.Save(*entries);
        shared_->written = sequence;
    }
    if (!running_)
        buffer_ = entries;
    if (report_)
        report_(result);
    return result;
}

}  // namespace velmo
