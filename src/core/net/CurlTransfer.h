#pragma once
// Runs one prepared libcurl request to its end with the limits every request of the
// player shares: connect and total time-outs, a cap on the reply size, and cancellation
// by a stop token that takes effect at once rather than at curl's next progress tick.

#include <curl/curl.h>

#include "core/net/HttpClient.h"

namespace velmo {

// `easy` carries the request itself (URL, method, headers); this adds the shared limits,
// collects the reply and reports how the exchange ended.
HttpReply PerformTransfer(CURL* easy, const HttpOptions& options);

}  // namespace velmo
