#pragma once
// Change notification and locking shared by the bitmap classes. Changed() tells the
// owner (OnChange) that the pixels changed, unless a BeginUpdate/EndUpdate bracket is
// open; EndUpdate does not notify by itself, so a bracket ends with an explicit Changed.
// Lock/Unlock guard destruction against a concurrent user, as the font of a text bitmap
// shares the same lock.

#include <atomic>
#include <functional>
#include <mutex>

namespace velmo {

class TDDNotifiablePersistent {
  public:
    virtual ~TDDNotifiablePersistent() = default;

    virtual void Changed();
    virtual void BeginUpdate();
    // Throws GfxError "Unpaired TDDNotifiablePersistent.EndUpdate" without a BeginUpdate.
    virtual void EndUpdate();

    int UpdateCount() const { return updateCount_; }

    std::function<void()> OnChange;

  private:
    int updateCount_ = 0;
};

class TDDPersistent : public TDDNotifiablePersistent {
  public:
    void Lock();
    void Unlock();
    int LockCount() const { return lockCount_.load(); }

  private:
    std::recursive_mutex lock_;
    std::atomic<int> lockCount_{0};
};

}  // namespace velmo
