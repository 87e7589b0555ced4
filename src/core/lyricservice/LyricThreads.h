#pragma once
// The three lyric workers, each started through the worker registry: the automatic
// lookup for a track (TLrcTextThread), the search dialog's listing (TLrcListThread) and
// its download of one listed result (TGetLrcTextThread). Their results reach the main
// thread only; an owner that goes away stops the worker and drops its callbacks, so
// nothing calls back into a closed dialog.

#include <functional>
#include <memory>

#include "core/base/MainThread.h"
#include "core/base/Workers.h"
#include "core/lyricservice/LyricLookup.h"
#include "core/lyricservice/LyricService.h"

namespace velmo {

class TLrcTextThread {
  public:
    using Done = std::function<void(const LookupResult&)>;
    // Runs RunLyricLookup on a worker; `done` gets the result on the main thread.
    static WorkerRegistry::Id Start(WorkerRegistry& workers, std::shared_ptr<LyricService> service,
                                    LookupRequest request, Done done);
};

// How a listing ended.
struct ListingEnd {
    SearchReport report;  // both searches together
    int rows = 0;
    bool stopped = false;
};

class TLrcListThread {
  public:
    using AddRow = std::function<void(int index, const LyricResult& result)>;
    using Done = std::function<void(const ListingEnd&)>;
    // ClearResults, both search modes, then one row per result, each added on the main
    // thread before the next; a stop request ends the listing after the row being added.
    static WorkerRegistry::Id Start(WorkerRegistry& workers, MainThread& main,
                                    std::shared_ptr<LyricService> service, std::string title,
                                    std::string singer, std::string extra, AddRow addRow,
                                    Done done);
};

class TGetLrcTextThread {
  public:
    using Done = std::function<void(const SourceLyric&)>;
    // Downloads the lyric of result `index` of the shared list.
    static WorkerRegistry::Id Start(WorkerRegistry& workers, std::shared_ptr<LyricService> service,
                                    int index, Done done);
};

}  // namespace velmo
