#pragma once
// The check of the update description at start: one request to the product web server
// on a worker, whose answer tells whether the server is there (the online features) and
// whether a newer release is offered with a signed manifest. Nothing retries: no answer means
// offline for the whole run.

#include <functional>
#include <optional>
#include <string>

#include "core/base/Workers.h"
#include "core/net/HttpClient.h"
#include "core/online/UpdateCheck.h"
#include "core/online/VersionNumber.h"

namespace velmo {

inline constexpr const char* kUpdateDescriptionPath = "/soft/update.xml";

class TCheckUPDate {
  public:
    using Completion = std::function<void(const UpdateCheckResult& result)>;

    // GETs `url` on a worker and hands the evaluated reply to `onDone` on the main thread
    // (not after shutdown began). `running` is the running program's version, nothing
    // when it could not be read (no update is then offered).
    static WorkerRegistry::Id Start(WorkerRegistry& workers, std::string url,
                                    std::optional<VersionParts> running, Completion onDone,
                                    HttpOptions options = {});
};

}  // namespace velmo
