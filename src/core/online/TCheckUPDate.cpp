/*
 * Runs the update check on a worker: the reply is fetched and evaluated there, and the worker
 * returns a completion that hands the result to onDone. An incomplete reply gives a default
 * UpdateCheckResult.
 */
#include "core/online/TCheckUPDate.h"

#include "core/base/Trace.h"
#include "core/online/UpdateDescription.h"

namespace velmo {

WorkerRegistry::Id TCheckUPDate::Start(WorkerRegistry& workers, std::string url,
                                       std::optional<VersionParts> running, Completion onDone,
                                       HttpOptions options) {
    return workers.start([url = std::move(url), running, onDone = std::move(onDone),
                          options](std::stop_token stop) mutable -> WorkerRegistry::Completion {
        // Passes the worker's stop token to the request, so stopping the worker can cut the
        // request short.
        options.stop = stop;
        const HttpReply reply = HttpGet(url, options);
        if (!reply.complete)
            Trace("update check", url + ": " + reply.error);
        // A reply cut off midway may still hold "tarsel"; only a whole one is believed.
        const UpdateCheckResult result =
            reply.complete ? EvaluateUpdateReply(reply.text(), running) : UpdateCheckResult{};
        return [onDone = std::move(onDone), result] {
            if (onDone)
                onDone(result);
        };
    });
}

}  // namespace velmo
