#pragma once
// libcurl, loaded at run time instead of linked. With the TLS, name, compression and
// authentication libraries it depends on it is some twenty-five libraries that the dynamic
// loader would otherwise map and relocate before the window's first paint, and no request
// is made that early. Every curl call of the player goes through the table Curl() returns;
// the system's curl header still gives the types and constants.

#include <curl/curl.h>

#include <string>

#include "core/base/SharedLibraryTable.h"

namespace velmo {

inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

// The libcurl functions the player calls, under libcurl's names less the "curl_" prefix.
struct CurlFunctions {
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

class CurlLibrary {
  public:
    // Loads `file` and sets libcurl up (curl_global_init). A library that is missing, lacks
    // one of the functions or cannot be set up is not used at all: its table is one whose
    // every function fails the way libcurl does when it cannot make a handle (no handle, an
    // error code), so a request ends on its usual network-failure path.
    static CurlLibrary Load(const std::string& file);

    // The one requests use, loaded from kCurlLibraryFile by the first caller on any thread
    // (never the main thread: loading maps libraries); callers meanwhile wait for it.
    static const CurlLibrary& Shared();

    const CurlFunctions& functions() const { return functions_; }
    bool usable() const { return problem_.empty(); }
    // Why libcurl cannot be used, "" when it can.
    const std::string& problem() const { return problem_; }

  private:
    CurlFunctions functions_;
    std::string problem_;
};

// Shorthand for CurlLibrary::Shared().functions().
const CurlFunctions& Curl();

// For tests: while one lives, CurlLibrary::Shared() is the given library (which must
// outlive it). Only one at a time, made and destroyed while nothing uses the library.
using ScopedCurlLibraryForTesting = SharedLibraryTable<CurlLibrary>::ScopedStandIn;

}  // namespace velmo
