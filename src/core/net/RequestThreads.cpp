/*
 * Wraps the blocking HttpPost and HttpGet in worker tasks. Each lambda owns moved copies of its
 * arguments, puts the worker's stop token into the options, runs the request and answers a
 * Completion for the registry.
 */
#include "core/net/RequestThreads.h"

#include <utility>

namespace velmo {

WorkerRegistry::Id TPostThr::Start(WorkerRegistry& workers, std::string url, std::string body,
                                   HttpOptions options) {
    return workers.start([url = std::move(url), body = std::move(body),
                          options = std::move(options)](std::stop_token stop) mutable {
        // Replaces any token the caller put in options, so only the registry's stop cancels the
        // request.
        options.stop = stop;
        HttpPost(url, body, options);
        return WorkerRegistry::Completion();
    });
}

WorkerRegistry::Id TGetThr::Start(WorkerRegistry& workers, std::string url, Completion onDone,
                                  HttpOptions options) {
    return workers.start([url = std::move(url), onDone = std::move(onDone),
                          options = std::move(options)](std::stop_token stop) mutable {
        options.stop = stop;
        HttpReply reply = HttpGet(url, options);
        if (!onDone)
            return WorkerRegistry::Completion();
        // The reply is moved into the completion, which outlives this worker lambda.
        return WorkerRegistry::Completion(
            [onDone = std::move(onDone), reply = std::move(reply)] { onDone(reply); });
    });
}

}  // namespace velmo
