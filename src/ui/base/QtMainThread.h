#pragma once
// The main thread as the Qt GUI thread: work posted from any thread runs in the event loop.

#include <QObject>

#include "core/base/MainThread.h"

namespace velmo {

class QtMainThread final : public MainThread {
  public:
    // Must be constructed on the GUI thread after the QApplication exists.
    QtMainThread();
    void post(std::function<void()> fn) override;
    bool isMainThread() const override;

  private:
    QObject anchor_;  // lives on the GUI thread; posted calls run in its context
};

}  // namespace velmo
