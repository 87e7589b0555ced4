/*
 * Reads tags for batches of files on a worker and hands the results back to the main thread in
 * chunks of kChunk. Start counts the batch into total_ and running_; the worker reads each path in
 * order and posts every full chunk, then returns the remainder as its completion, marked as last.
 * Each chunk runs through deliver: it adds to done_, applies the chunk and reports progress. The
 * counters reset only when the final chunk of the last running batch lands. Shared's back pointer
 * lets chunks that arrive after the filler is gone find no owner and do nothing.
 */
#include "core/player/TagFiller.h"

namespace velmo {

// What a worker's posted chunks need to find on the main thread; gone with the filler.
struct TagFiller::Shared {
    TagFiller* owner;
};

TagFiller::TagFiller(WorkerRegistry& workers, MainThread& main, Reader reader)
    : workers_(workers),
      main_(main),
      reader_(std::move(reader)),
      shared_(std::make_shared<Shared>(Shared{this})) {}

TagFiller::~TagFiller() {
    // Posted chunks hold only a weak pointer, so a null owner is how they learn the filler is
    // gone, even while Shared itself lives on.
    shared_->owner = nullptr;
}

void TagFiller::Start(std::vector<Job> jobs, Apply apply, Progress progress) {
    if (jobs.empty())
        return;
    total_ += static_cast<int>(jobs.size());
    ++running_;
    std::weak_ptr<Shared> weak = shared_;
    auto deliver = [weak, apply, progress](std::vector<Result> chunk, bool last) {
        auto shared = weak.lock();
        if (!shared || !shared->owner)
            return;
        TagFiller& self = *shared->owner;
        self.done_ += static_cast<int>(chunk.size());
        if (apply)
            apply(chunk);
        // Read before the reset, so the last progress call still reports the full count, e.g. 130
        // of 130, not 0 of 0.
        const int done = self.done_, total = self.total_;
        if (last && --self.running_ == 0) {
            // Everything queued has been read (or given up): start counting afresh.
            self.done_ = 0;
            self.total_ = 0;
        }
        if (progress)
            progress(done, total);
    };
    // The worker captures copies of the main thread pointer and the reader rather than this.
    MainThread* main = &main_;
    const Reader reader = reader_;
    workers_.start([jobs = std::move(jobs), reader, deliver,
                    main](std::stop_token stop) -> WorkerRegistry::Completion {
        std::vector<Result> chunk;
        for (const Job& job : jobs) {
            if (stop.stop_requested())
                break;
            chunk.emplace_back(job, reader(job.path));
            if (chunk.size() == kChunk) {
                main->post(
                    [deliver, c = std::move(chunk)]() mutable { deliver(std::move(c), false); });
                chunk = {};
            }
        }
        // A stop request only breaks the loop; the partial chunk, possibly empty, is still
        // returned with last set, so running_ still drops.
        return [deliver, c = std::move(chunk)]() mutable { deliver(std::move(c), true); };
    });
}

}  // namespace velmo
