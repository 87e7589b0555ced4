#pragma once
// The running instance's end of the control channel: later starts hand over their command
// line (1812/1813) and other programs send WMCMDPLAY/WMINFOUPDATE. Only connections from
// the same user are served.

#include <QLocalServer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <string>

#include "core/shell/ControlFrame.h"
#include "core/shell/Handover.h"

class QLocalSocket;

namespace velmo {

class ControlServer : public QObject {
    Q_OBJECT
  public:
    struct Handlers {
        std::function<void(const std::string&)> handOn;  // joined parameters
        std::function<void()> activate;                  // 1813
        std::function<int(int, int)> cmdPlay;            // 1807
        std::function<void(int)> infoUpdate;             // 1806
    };

    explicit ControlServer(Handlers handlers, QObject* parent = nullptr);
    // Listens on `socketPath` (an old socket file left by a crashed instance is removed).
    bool listen(const QString& socketPath);

  private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    std::int32_t dispatch(const ControlFrame& frame);
    void takeHandover(const ControlFrame& frame);
    void handOnGathered();

    Handlers handlers_;
    QLocalServer server_;
    std::map<QLocalSocket*, std::string> buffers_;
    HandoverState handover_;
    // Hand-overs that arrive while this runs are gathered into the same text.
    QTimer gatherTimer_;
};

}  // namespace velmo
