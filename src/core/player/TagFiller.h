#pragma once
// Reads the tags of many newly added files on a worker, so that adding a folder never
// freezes the window. The entries are already in the list (titled by file name); what was
// read (tags, or the tracks of a cue sheet) comes back to the main thread in chunks, in
// the order the files were added.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/MainThread.h"
#include "core/base/Workers.h"
#include "core/player/AddedFile.h"
#include "core/playlist/PlaylistItem.h"

namespace velmo {

class TagFiller {
  public:
    using Reader = std::function<TAddedFile(const std::string& path)>;
    struct Job {
        TPlaylistItemId id;
        std::string path;
    };
    using Result = std::pair<Job, TAddedFile>;
    // Runs on the main thread for each chunk, in order.
    using Apply = std::function<void(const std::vector<Result>& chunk)>;
    // Runs on the main thread after each chunk: files read so far of all queued files.
    using Progress = std::function<void(int done, int total)>;

    static constexpr std::size_t kChunk = 64;

    TagFiller(WorkerRegistry& workers, MainThread& main, Reader reader);
    // Chunks not yet applied are dropped: their entries keep their file-name titles.
    ~TagFiller();
    TagFiller(const TagFiller&) = delete;
    TagFiller& operator=(const TagFiller&) = delete;

    void Start(std::vector<Job> jobs, Apply apply, Progress progress);
    bool Busy() const { return running_ > 0; }

  private:
    struct Shared;
    WorkerRegistry& workers_;
    MainThread& main_;
    Reader reader_;
    std::shared_ptr<Shared> shared_;
    int running_ = 0;
    int done_ = 0;
    int total_ = 0;
};

}  // namespace velmo
