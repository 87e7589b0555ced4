#include "core/net/CurlHandles.h"

#include <mutex>

namespace velmo {

void EnsureCurlInitialized() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy NewCurlEasy() {
    EnsureCurlInitialized();
    return CurlEasy(curl_easy_init());
}

void AppendHeader(CurlHeaderList& list, const char* line) {
    curl_slist* longer = curl_slist_append(list.get(), line);
    if (!longer)
        return;
    (void)list.release();  // curl_slist_append returned the same head, now one longer
    list.reset(longer);
}

}  // namespace velmo
