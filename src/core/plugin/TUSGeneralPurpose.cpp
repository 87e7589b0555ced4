/*
 * Hosts the plug-ins. LoadFolder scans with ScanPluginFolder, records refusals in notice_ and
 * hands each accepted path to LoadPlugin. LoadPlugin opens the library, checks its info record and
 * appends a slot. Broadcast, UnloadAll and HoldsHandle walk slots_ up to count_. An unloaded slot
 * keeps its index but holds null pointers, and UnloadAll resets count_ only after each slot has
 * been unloaded. Calls into plug-in code go through CallPlugin, so exceptions stop at this
 * boundary.
 */
#include "core/plugin/TUSGeneralPurpose.h"

#include <dlfcn.h>

#include "core/base/Trace.h"
#include "core/plugin/PluginFiles.h"

namespace velmo {

namespace {

// Calls into a plug-in. Nothing thrown inside it may travel on into the player: the
// player's own code between here and the event loop does not expect it.
template <typename Call>
bool CallPlugin(const char* what, Call&& call) noexcept {
    try {
        call();
        return true;
    } catch (...) {
        Trace("plugins", std::string("a plug-in failed in ") + what);
        return false;
    }
}

// Returns the record only when the export exists, its call does not throw, and magic and version
// both match. Any other outcome gives null, and the caller then closes the library.
const VelmoPluginInfo* AskInfo(void* handle) {
    auto infoFunction =
        reinterpret_cast<VelmoPluginInfoFunction>(dlsym(handle, VELMO_PLUGIN_INFO_SYMBOL));
    if (!infoFunction)
        return nullptr;
    const VelmoPluginInfo* info = nullptr;
    if (!CallPlugin("USPluginInfo", [&] { info = infoFunction(VELMO_PLUGIN_VERSION); }))
        return nullptr;
    if (!info || info->magic != VELMO_PLUGIN_MAGIC || info->version != VELMO_PLUGIN_VERSION)
        return nullptr;
    return info;
}

}  // namespace

TUSGeneralPurpose::TUSGeneralPurpose(const std::string& folder) {
    LoadFolder(folder);
}

TUSGeneralPurpose::~TUSGeneralPurpose() {
    UnloadAll();
}

void TUSGeneralPurpose::LoadFolder(const std::string& folder) {
    if (folder.empty())
        return;
    const PluginFolderScan scan = ScanPluginFolder(folder);
    if (scan.unsafeFolder) {
        Trace("plugins", "refused, writable by others: " + folder);
        // notice_ is assigned, not appended, so the last LoadFolder call that refuses something
        // decides what Notice() shows.
        notice_ = "插件文件夹可被其他用户修改，未加载任何插件：" + folder;
        return;
    }
    for (const std::string& path : scan.refused)
        Trace("plugins", "refused, writable by others: " + path);
    // Only the first refused path is named, with the total added when there are two or more; e.g.
    // three refused files give the first path and the count 3.
    if (!scan.refused.empty())
        notice_ = "插件文件可被其他用户修改，未加载：" + scan.refused.front() +
                  (scan.refused.size() > 1 ? " 等 " + std::to_string(scan.refused.size()) + " 个"
                                           : std::string());
    for (const std::string& path : scan.files)
        LoadPlugin(path);
}

bool TUSGeneralPurpose::LoadPlugin(const std::string& path) {
    // The safety test runs again here, so a path given straight to LoadPlugin meets the same rule
    // as a scanned one. A full table refuses before anything is opened.
    if (count_ >= kMaxPlugins || path.empty() || !IsSafePluginFile(path))
        return false;
    // RTLD_NOW resolves every symbol now, so a library with unresolved symbols fails here rather
    // than during a later event. RTLD_LOCAL keeps its symbols from resolving those of libraries
    // loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        Trace("plugins", "cannot load " + path + ": " + (why ? why : ""));
        return false;
    }
    // dlopen hands out the same handle for a library it has loaded already, whatever
    // name reached it: drop the extra reference so the library is loaded once.
    if (HoldsHandle(handle)) {
        dlclose(handle);
        return false;
    }
    const VelmoPluginInfo* info = AskInfo(handle);
    if (!info) {
        Trace("plugins", "not a plug-in: " + path);
        dlclose(handle);
        return false;
    }
    // An exception thrown during VELMO_EVENT_LOADED is traced, but the plug-in is still kept.
    if (info->event)
        CallPlugin("loading", [&] { info->event(VELMO_EVENT_LOADED, nullptr, 0); });
    slots_[count_++] = {handle, info};
    Trace("plugins", "loaded " + path);
    return true;
}

void TUSGeneralPurpose::UnloadPlugin(int index) {
    if (index < 0 || index >= count_)
        return;
    Slot& slot = slots_[index];
    if (slot.info && slot.info->event)
        CallPlugin("unloading", [&] { slot.info->event(VELMO_EVENT_UNLOADING, nullptr, 0); });
    // Clearing both pointers makes Broadcast skip the slot and IsLoaded report false. A second
    // UnloadPlugin on the same index then does nothing.
    slot.info = nullptr;
    if (slot.handle)
        dlclose(slot.handle);
    slot.handle = nullptr;
}

void TUSGeneralPurpose::UnloadAll() {
    for (int i = 0; i < count_; ++i)
        UnloadPlugin(i);
    count_ = 0;
}

int TUSGeneralPurpose::Broadcast(int code, void* data, int parameter) {
    // Starts at 1, so the result stays 1 when there are no plug-ins, none have an event function,
    // or every one threw.
    int result = 1;
    for (int i = 0; i < count_; ++i) {
        const VelmoPluginInfo* info = slots_[i].info;
        if (!info || !info->event)
            continue;
        int answer = 0;
        // A plug-in that throws leaves result as it was, so the answer comes from the last plug-in
        // that returned normally.
        if (CallPlugin("an event", [&] { answer = info->event(code, data, parameter); }))
            result = answer;
    }
    return result;
}

bool TUSGeneralPurpose::IsLoaded(int index) const {
    return index >= 0 && index < count_ && slots_[index].handle != nullptr;
}

bool TUSGeneralPurpose::HoldsHandle(void* handle) const {
    for (int i = 0; i < count_; ++i)
        if (slots_[i].handle == handle)
            return true;
    return false;
}

}  // namespace velmo
