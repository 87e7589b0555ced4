#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, so that a stopped
// session or a Ctrl+C closes the player the normal way and its settings are saved.

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace velmo {

class SignalBridge : public QObject {
  public:
    explicit SignalBridge(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SignalBridge() override;

  private:
    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace velmo
