/*
 * Each Start hands the registry a lambda that does its blocking work with the registry's stop
 * token. The lambda returns a completion closure that carries the result by value and calls
 * `done`. Inputs are moved into the lambda, and the service is held by shared_ptr, so both stay
 * alive for as long as the worker runs.
 */
#include "core/lyricservice/LyricThreads.h"

namespace velmo {

WorkerRegistry::Id TLrcTextThread::Start(WorkerRegistry& workers,
                                         std::shared_ptr<LyricService> service,
                                         LookupRequest request, Done done) {
    return workers.start(
        [service = std::move(service), request = std::move(request),
         done = std::move(done)](std::stop_token stop) -> WorkerRegistry::Completion {
            LookupResult result = RunLyricLookup(request, service.get(), stop);
            // The result is moved into the completion, so `done` receives it after the worker's
            // own work has ended.
            return [done, result = std::move(result)] {
                if (done)
                    done(result);
            };
        });
}

WorkerRegistry::Id TLrcListThread::Start(WorkerRegistry& workers, MainThread& main,
                                         std::shared_ptr<LyricService> service, std::string title,
                                         std::string singer, std::string extra, AddRow addRow,
                                         Done done) {
    return workers.start(
        [&main, service = std::move(service), title = std::move(title), singer = std::move(singer),
         extra = std::move(extra), addRow = std::move(addRow),
         done = std::move(done)](std::stop_token stop) -> WorkerRegistry::Completion {
            ListingEnd end;
            try {
                // After the clear, ids from any earlier listing are gone, so DownloadLrc gives
                // Failed for them.
                service->ClearResults();
                const SearchReport strict = service->SearchLrc(title, singer, extra, 0, stop);
                const SearchReport loose = service->SearchLrc(title, singer, extra, 1, stop);
                // The two reports are summed. Two sources answering in both modes give answered 4.
                end.report = {strict.answered + loose.answered, strict.failed + loose.failed};
                const int count = service->ResultCount();
                for (int i = 0; i < count && !stop.stop_requested(); ++i) {
                    std::optional<LyricResult> result = service->ResultAt(i);
                    if (!result)
                        break;  // another user of the service cleared the list meanwhile
                    // When invoke returns false, the row is not counted and the listing ends.
                    if (!main.invoke([&] { addRow(i, *result); }, stop))
                        break;
                    ++end.rows;
                }
            } catch (...) {
                // A worker lets nothing escape; the rows listed so far stay.
            }
            // This is read after the work, so a stop that arrives during the searches marks the
            // listing stopped even if every row was added.
            end.stopped = stop.stop_requested();
            return [done, end] {
                if (done)
                    done(end);
            };
        });
}

WorkerRegistry::Id TGetLrcTextThread::Start(WorkerRegistry& workers,
                                            std::shared_ptr<LyricService> service, int index,
                                            Done done) {
    return workers.start([service = std::move(service), index, done = std::move(done)](
                             std::stop_token stop) -> WorkerRegistry::Completion {
        SourceLyric lyric;
        try {
            // An index outside the list leaves `lyric` at its default, Failed.
            if (std::optional<LyricResult> result = service->ResultAt(index))
                lyric = service->DownloadLrc(result->id, stop);
        } catch (...) {
            // An exception ends as Failed rather than as empty text, so it cannot pass for "no
            // lyric".
            lyric = {};
        }
        return [done, lyric = std::move(lyric)] {
            if (done)
                done(lyric);
        };
    });
}

}  // namespace velmo
