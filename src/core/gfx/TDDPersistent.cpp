/*
 * Implements the update counter that holds back OnChange while a bracket is open, and the
 * recursive lock with its holder count.
 */
#include "core/gfx/TDDPersistent.h"

#include "core/gfx/GfxError.h"

namespace velmo {

void TDDNotifiablePersistent::Changed() {
    if (updateCount_ == 0 && OnChange)
        OnChange();
}

void TDDNotifiablePersistent::BeginUpdate() {
    ++updateCount_;
}

void TDDNotifiablePersistent::EndUpdate() {
    if (updateCount_ <= 0)
        throw GfxError("Unpaired TDDNotifiablePersistent.EndUpdate");
    --updateCount_;
}

void TDDPersistent::Lock() {
    // Counted before blocking, so LockCount includes a caller still waiting for the lock.
    ++lockCount_;
    lock_.lock();
}

void TDDPersistent::Unlock() {
    lock_.unlock();
    --lockCount_;
}

}  // namespace velmo
