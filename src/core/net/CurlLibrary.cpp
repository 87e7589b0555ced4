/*
 * Opens libcurl at run time, copies the functions the player calls into a CurlFunctions table and
 * runs curl_global_init once per load. Load starts from a constexpr table of stubs that fail like
 * a libcurl unable to make handles. It swaps in the found functions only after every lookup and
 * the global set-up succeeded, so no entry Curl() hands out is ever null. Shared keeps the one
 * instance for the process, and Curl() reaches the table through it on every call.
 */
#include "core/net/CurlLibrary.h"

#include "core/base/RuntimeLibrary.h"
#include "core/base/Trace.h"

namespace velmo {

namespace {

// The table of a libcurl that cannot be used. Nothing here is ever handed a handle (none
// can be made), but every entry answers as a failure rather than being left null.
namespace unusable {
CURL* EasyInit() {
    return nullptr;
}
void EasyCleanup(CURL*) {}
// Declared variadic so the stub has the exact type of curl_easy_setopt's slot; the same holds for
// EasyGetinfo.
CURLcode EasySetopt(CURL*, CURLoption, ...) {
    return CURLE_FAILED_INIT;
}
CURLcode EasyGetinfo(CURL*, CURLINFO, ...) {
    return CURLE_FAILED_INIT;
}
// A fixed text, so a failure description built from it is never a null pointer.
const char* EasyStrerror(CURLcode) {
    return "the network library is not available";
}
CURLM* MultiInit() {
    return nullptr;
}
CURLMcode MultiCleanup(CURLM*) {
    return CURLM_BAD_HANDLE;
}
CURLMcode MultiHandle(CURLM*, CURL*) {
    return CURLM_BAD_HANDLE;
}
// The counts are zeroed so a caller reading them sees nothing running or left rather than an unset
// value.
CURLMcode MultiPerform(CURLM*, int* running) {
    if (running)
        *running = 0;
    return CURLM_BAD_HANDLE;
}
CURLMcode MultiPoll(CURLM*, curl_waitfd[], unsigned int, int, int*) {
    return CURLM_BAD_HANDLE;
}
CURLMcode MultiWakeup(CURLM*) {
    return CURLM_BAD_HANDLE;
}
CURLMsg* MultiInfoRead(CURLM*, int* left) {
    if (left)
        *left = 0;
    return nullptr;
}
curl_slist* SlistAppend(curl_slist*, const char*) {
    return nullptr;
}
void SlistFreeAll(curl_slist*) {}

// The add and remove slots share MultiHandle, as both functions take the same arguments.
constexpr CurlFunctions kFunctions{
    .easy_init = EasyInit,
    .easy_cleanup = EasyCleanup,
    .easy_setopt = EasySetopt,
    .easy_getinfo = EasyGetinfo,
    .easy_strerror = EasyStrerror,
    .multi_init = MultiInit,
    .multi_cleanup = MultiCleanup,
    .multi_add_handle = MultiHandle,
    .multi_remove_handle = MultiHandle,
    .multi_perform = MultiPerform,
    .multi_poll = MultiPoll,
    .multi_wakeup = MultiWakeup,
    .multi_info_read = MultiInfoRead,
    .slist_append = SlistAppend,
    .slist_free_all = SlistFreeAll,
};
}  // namespace unusable

CurlFunctions FindFunctions(RuntimeLibrary& library) {
    CurlFunctions f;
    library.find("curl_easy_init", f.easy_init);
    library.find("curl_easy_cleanup", f.easy_cleanup);
    library.find("curl_easy_setopt", f.easy_setopt);
    library.find("curl_easy_getinfo", f.easy_getinfo);
    library.find("curl_easy_strerror", f.easy_strerror);
    library.find("curl_multi_init", f.multi_init);
    library.find("curl_multi_cleanup", f.multi_cleanup);
    library.find("curl_multi_add_handle", f.multi_add_handle);
    library.find("curl_multi_remove_handle", f.multi_remove_handle);
    library.find("curl_multi_perform", f.multi_perform);
    library.find("curl_multi_poll", f.multi_poll);
    library.find("curl_multi_wakeup", f.multi_wakeup);
    library.find("curl_multi_info_read", f.multi_info_read);
    library.find("curl_slist_append", f.slist_append);
    library.find("curl_slist_free_all", f.slist_free_all);
    return f;
}

}  // namespace

CurlLibrary CurlLibrary::Load(const std::string& file) {
    CurlLibrary result;
    // Starting from the stubs means every failure branch below leaves a working table without
    // further code.
    result.functions_ = unusable::kFunctions;
    RuntimeLibrary library(file);
    decltype(&curl_global_init) globalInit = nullptr;
    library.find("curl_global_init", globalInit);
    // Found pointers go into a separate table, so a partial lookup is never mixed into result.
    const CurlFunctions found = FindFunctions(library);
    if (!library.complete()) {
        result.problem_ = library.problem();
    } else if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // Set up once per load, before any handle and before a second thread can reach the
        // table (libcurl's global set-up is not safe to race into).
        result.problem_ = file + ": cannot be set up";
    } else {
        result.functions_ = found;
    }
    Trace("net", result.usable() ? file + " loaded"
                                 : "libcurl unavailable, every request fails: " + result.problem_);
    return result;
}

const CurlLibrary& CurlLibrary::Shared() {
    return SharedLibraryTable<CurlLibrary>::Get([] { return Load(kCurlLibraryFile); });
}

// Goes through Shared() on each call, so the first Curl() call on any thread triggers the load.
const CurlFunctions& Curl() {
    return CurlLibrary::Shared().functions();
}

}  // namespace velmo
