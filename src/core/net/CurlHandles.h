#pragma once
// Owning handles for libcurl objects, so every exit path of a request cleans up.

#include <memory>

#include "core/net/CurlLibrary.h"

namespace velmo {

struct CurlEasyCleanup {
    void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
};
struct CurlMultiCleanup {
    void operator()(CURLM* multi) const { Curl().multi_cleanup(multi); }
};
struct CurlSlistFree {
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiCleanup>;
using CurlHeaderList = std::unique_ptr<curl_slist, CurlSlistFree>;

// A new easy handle, or null when libcurl cannot make one or cannot be loaded. Loads
// libcurl on the first call.
CurlEasy NewCurlEasy();

// Appends a header line; the list stays unchanged when libcurl is out of memory.
void AppendHeader(CurlHeaderList& list, const char* line);

}  // namespace velmo
