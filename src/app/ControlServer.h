#pragma once
// The running instance's end of the control channel: later starts hand over their command
// line (1812/1813) and other programs send WMCMDPLAY/WMINFOUPDATE. Only connections from
// the same user are served. The channel keeps working whatever clients do: idle
// connections are closed, their number is capped, and a listening socket that was closed
// (the process ran out of file handles) is opened again.

#include <QElapsedTimer>
#include <QLocalServer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/shell/ControlFrame.h"
#include "core/shell/Handover.h"

class QLocalSocket;

namespace velmo {

class ControlServer : public QObject {
    Q_OBJECT
  public:
    struct Handlers {
        std::function<void(const std::vector<std::string>&)> handOn;  // gathered arguments
        std::function<void()> activate;                               // 1813
        std::function<int(int, int)> cmdPlay;                         // 1807
        std::function<void(int)> infoUpdate;                          // 1806
    };
    struct Limits {
        // A client sends its frame at once; one that stays silent this long is closed.
        int idleMs = 3000;
        // Open connections at most; 0 takes an eighth of the process's file handles
        // (between 4 and 64). At the cap the connection idle the longest is closed.
        int maxConnections = 0;
        // How often the listening socket is checked and, when closed, opened again.
        int watchMs = 1000;
    };

    ControlServer(Handlers handlers, Limits limits, QObject* parent = nullptr);
    explicit ControlServer(Handlers handlers, QObject* parent = nullptr)
        : ControlServer(std::move(handlers), Limits{}, parent) {}
    ~ControlServer() override;
    // Listens on `socketPath` (an old socket file left by a crashed instance is removed).
    bool listen(const QString& socketPath);
    int OpenConnections() const { return static_cast<int>(connections_.size()); }

  private:
    struct Connection {
        std::string buffer;
        QTimer* idle = nullptr;  // owned by the socket
        qint64 lastActive = 0;
    };

    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    void drop(QLocalSocket* socket);
    void dropLongestIdle();
    void relistenIfClosed();
    std::int32_t dispatch(const ControlFrame& frame);
    void takeHandover(const ControlFrame& frame);
    void handOnGathered();

    Handlers handlers_;
    int idleMs_;
    int maxConnections_;
    QLocalServer server_{this};
    QString socketPath_;
    QTimer watchTimer_;
    QElapsedTimer clock_;
    std::map<QLocalSocket*, Connection> connections_;
    HandoverState handover_;
    // Hand-overs that arrive while this runs are gathered into the same list.
    QTimer gatherTimer_;
};

}  // namespace velmo
