#pragma once
// The plug-in host: loads the general-purpose plug-ins of the program's "plugins" folder
// at start, tells each when it is loaded and unloaded, and passes player events (a track
// started, a track ended) to all of them in load order. The interface plug-ins see is
// velmo_plugin.h. Main thread only; a call blocks until every plug-in has answered.

#include <array>
#include <string>
#include <vector>

#include "core/plugin/velmo_plugin.h"

namespace velmo {

class TUSGeneralPurpose {
  public:
    static constexpr int kMaxPlugins = 64;

    // Loads the plug-ins of `folder`; an empty text loads nothing.
    explicit TUSGeneralPurpose(const std::string& folder = {});
    // Unloads every plug-in (each hears VELMO_EVENT_UNLOADING first).
    ~TUSGeneralPurpose();
    TUSGeneralPurpose(const TUSGeneralPurpose&) = delete;
    TUSGeneralPurpose& operator=(const TUSGeneralPurpose&) = delete;

    // Loads every "*.so" of `folder` in name order. A folder others may write to is
    // refused whole, a file others may write to is skipped; both are told in Notice().
    void LoadFolder(const std::string& folder);
    // Loads one library and keeps it when it answers USPluginInfo with a valid record.
    // False (and nothing kept) when the slots are full, the file is missing, unsafe or no
    // library, lacks the export, answers a wrong record, or is already loaded.
    bool LoadPlugin(const std::string& path);
    // Tells the plug-in in `index` it goes, then releases it. The slot stays used but empty,
    // so the indices of the others do not move.
    void UnloadPlugin(int index);
    void UnloadAll();
    // Calls every loaded plug-in's event function in slot order. The result is the answer of
    // the last one that answered, or 1 when none did. A plug-in's failure is dropped there.
    int Broadcast(int code, void* data, int parameter);

    // Used slots (loaded or unloaded since), 0 to kMaxPlugins.
    int Count() const { return count_; }
    // Whether the slot holds a loaded plug-in.
    bool IsLoaded(int index) const;
    // What the user should know about plug-ins that were not loaded, in Chinese; empty
    // when nothing was refused.
    const std::string& Notice() const { return notice_; }

  private:
    struct Slot {
        void* handle = nullptr;
        const VelmoPluginInfo* info = nullptr;
    };

    bool HoldsHandle(void* handle) const;

    std::array<Slot, kMaxPlugins> slots_{};
    int count_ = 0;
    std::string notice_;
};

}  // namespace velmo
