#pragma once
// Owning handles for libcurl objects, so every exit path of a request cleans up.

#include <curl/curl.h>

#include <memory>

namespace velmo {

struct CurlEasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlSlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiCleanup>;
using CurlHeaderList = std::unique_ptr<curl_slist, CurlSlistFree>;

// libcurl's global set-up, done once before the first handle (it is not safe to let
// several threads race into it).
void EnsureCurlInitialized();

// A new easy handle, or null when libcurl cannot make one.
CurlEasy NewCurlEasy();

// Appends a header line; the list stays unchanged when libcurl is out of memory.
void AppendHeader(CurlHeaderList& list, const char* line);

}  // namespace velmo
