#pragma once
// Fire-and-forget requests on a worker of the registry: the play report (a POST) and the
// share window's hit report and lists (a GET). The main thread never waits for one. At
// shutdown the registry stops them (the request is abandoned at once) and joins them.
//
// Requests of one kind are not serialised: any number may run side by side.

#include <functional>
#include <string>

#include "core/base/Workers.h"
#include "core/net/HttpClient.h"

namespace velmo {

class TPostThr {
  public:
    // Posts `body` to `url` in the background; nothing is reported back.
    static WorkerRegistry::Id Start(WorkerRegistry& workers, std::string url, std::string body,
                                    HttpOptions options = {});
};

class TGetThr {
  public:
    // Runs on the main thread once the request has ended (never after shutdown began).
    using Completion = std::function<void(const HttpReply& Reply)>;

    // GETs `url` in the background; `onDone` (may be empty: reply ignored) gets the reply.
    static WorkerRegistry::Id Start(WorkerRegistry& workers, std::string url, Completion onDone,
                                    HttpOptions options = {});
};

}  // namespace velmo
