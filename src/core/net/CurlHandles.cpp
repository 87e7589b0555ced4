#include "core/net/CurlHandles.h"

namespace velmo {

CurlEasy NewCurlEasy() {
    return CurlEasy(Curl().easy_init());
}

void AppendHeader(CurlHeaderList& list, const char* line) {
    curl_slist* longer = Curl().slist_append(list.get(), line);
    if (!longer)
        return;
    (void)list.release();  // curl_slist_append returned the same head, now one longer
    list.reset(longer);
}

}  // namespace velmo
