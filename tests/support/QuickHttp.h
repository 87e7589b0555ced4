#pragma once
// Request limits for tests against servers on this machine: a reply that has not come
// within a few seconds is a fault for the test to report, not to wait out.

#include <chrono>

#include "core/net/HttpClient.h"

namespace velmo::test {

inline HttpOptions QuickHttp(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    HttpOptions options;
    options.connectTimeout = connect;
    options.totalTimeout = total;
    return options;
}

}  // namespace velmo::test
