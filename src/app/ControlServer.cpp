/*
 * Serves the running player's control channel. It accepts same-user connections, keeps each one's
 * unread bytes in connections_, cuts them into frames and writes back the result of dispatching
 * each frame. Idle timers, a cap on connections and a periodic re-listen keep the channel usable
 * whatever clients do. Hand-over frames are gathered in handover_ until gatherTimer_ fires, and
 * then go to handOn as one list.
 */
#include "app/ControlServer.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>

#include <algorithm>

#include "core/base/Trace.h"

namespace velmo {

namespace {

// How long the first hand-over waits for others that start at the same moment.
constexpr int kGatherMs = 150;

// Reads the peer's credentials from the kernel (SO_PEERCRED) and accepts only this process's real
// user id; a socket without a descriptor, or a failed query, counts as another user.
bool SameUser(QLocalSocket* socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(socket->socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           cred.uid == ::getuid();
}

// True when the client has closed its end and everything it sent has been read: a
// sender that gave up waiting has told its user that nothing happened, so its request
// must not be carried out late.
bool ClientHasGone(QLocalSocket* socket) {
    if (socket->state() != QLocalSocket::ConnectedState)
        return true;
    const int fd = static_cast<int>(socket->socketDescriptor());
    char c = 0;
    // A non-blocking one-byte peek: 0 means end of stream, so the peer has closed and nothing
    // unread remains; a waiting byte, or -1 when nothing is waiting, means it is still there.
    return fd < 0 || ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// Example: a soft limit of 1024 handles gives 128, clamped to 64; a limit of 16 gives 2, raised to
// 4. A failed query or an unlimited limit gives 64.
int ConnectionCapFromHandleLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 64;
    return static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / 8, 4, 64));
}

}  // namespace

ControlServer::ControlServer(Handlers handlers, Limits limits, QObject* parent)
    : QObject(parent),
      handlers_(std::move(handlers)),
      idleMs_(limits.idleMs),
      maxConnections_(limits.maxConnections > 0 ? limits.maxConnections
                                                : ConnectionCapFromHandleLimit()) {
    clock_.start();
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &ControlServer::onNewConnection);
    gatherTimer_.setSingleShot(true);
    gatherTimer_.setInterval(kGatherMs);
    connect(&gatherTimer_, &QTimer::timeout, this, &ControlServer::handOnGathered);
    // The server closes its listening socket for good when accepting fails (out of file
    // handles); nothing announces it, so it is looked for.
    watchTimer_.setInterval(limits.watchMs);
    connect(&watchTimer_, &QTimer::timeout, this, &ControlServer::relistenIfClosed);
}

ControlServer::~ControlServer() {
    // The open sockets belong to the listening server, which goes after this object's
    // other members: their last signals must not reach what is already gone.
    for (const auto& [socket, c] : connections_) {
        socket->disconnect(this);
        c.idle->disconnect(this);
    }
    connections_.clear();
}

bool ControlServer::listen(const QString& socketPath) {
    socketPath_ = socketPath;
    // Started even when listening fails, so relistenIfClosed keeps trying every watchMs.
    watchTimer_.start();
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath);
}

void ControlServer::relistenIfClosed() {
    if (socketPath_.isEmpty() || server_.isListening())
        return;
    QLocalServer::removeServer(socketPath_);
    const bool ok = server_.listen(socketPath_);
    Trace("control",
          ok ? "listening again" : "cannot listen: " + server_.errorString().toStdString());
}

void ControlServer::onNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!SameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Room is made before the new socket is added, so the count does not grow past
        // maxConnections_.
        if (OpenConnections() >= maxConnections_)
            dropLongestIdle();
        Connection& c = connections_[socket];
        c.lastActive = clock_.elapsed();
        c.idle = new QTimer(socket);  // owned by the socket, freed with it
        c.idle->setSingleShot(true);
        c.idle->setInterval(idleMs_);
        // Silence for idleMs_ drops the connection; each read in onReadyRead restarts this timer.
        connect(c.idle, &QTimer::timeout, this, [this, socket] { drop(socket); });
        c.idle->start();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        // Bytes that arrived before readyRead was connected would otherwise sit unread until more
        // came.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
    // Accepting may have closed the listener, so it is checked here as well as on the watch timer.
    relistenIfClosed();
}

void ControlServer::drop(QLocalSocket* socket) {
    // Erasing first makes repeated calls harmless: a later idle timeout or disconnected signal
    // finds nothing and returns. Signals are cut before abort(), which can emit disconnected at
    // once.
    if (connections_.erase(socket) == 0)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void ControlServer::dropLongestIdle() {
    auto oldest = std::min_element(
        connections_.begin(), connections_.end(),
        [](const auto& a, const auto& b) { return a.second.lastActive < b.second.lastActive; });
    if (oldest != connections_.end())
        drop(oldest->first);
}

void ControlServer::onReadyRead(QLocalSocket* socket) {
    auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    Connection& c = it->second;
    const QByteArray bytes = socket->readAll();
    c.buffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    c.lastActive = clock_.elapsed();
    c.idle->start();
    // Checked after reading, so frames already buffered are not carried out for a sender that has
    // gone.
    if (ClientHasGone(socket)) {
        drop(socket);
        return;
    }
    // Answers every complete frame in the buffer in order; a bad frame closes the connection, and
    // an incomplete one waits for more bytes.
    for (;;) {
        bool bad = false;
        std::optional<ControlFrame> frame = TakeControlFrame(c.buffer, bad);
        if (bad) {
            drop(socket);
            return;
        }
        if (!frame)
            return;
        const std::string reply = EncodeControlResult(dispatch(*frame));
        socket->write(reply.data(), static_cast<qint64>(reply.size()));
        socket->flush();
    }
}

std::int32_t ControlServer::dispatch(const ControlFrame& frame) {
    switch (frame.message) {
        case kMsgCopyData:
            if (frame.wParam == static_cast<std::int32_t>(kCopyDataArgs)) {
                takeHandover(frame);
            } else if (frame.wParam == static_cast<std::int32_t>(kCopyDataActivate)) {
                if (handlers_.activate)
                    handlers_.activate();
            }
            return 1;  // the sender is released as soon as the bytes are taken
        case kMsgCmdPlay:
            return handlers_.cmdPlay ? handlers_.cmdPlay(frame.wParam, frame.lParam) : -1;
        case kMsgInfoUpdate:
            if (handlers_.infoUpdate)
                handlers_.infoUpdate(frame.wParam);
            return 0;
        default:
            return 0;
    }
}

void ControlServer::takeHandover(const ControlFrame& frame) {
    std::optional<std::vector<std::string>> strings = DecodeHandoverPayload(frame.data);
    if (!strings)
        return;
    // Entered only by the first hand-over of a gathering; later ones join the same list.
    if (handover_.HandoverDepth == 0)
        handover_.Enter();
    handover_.Take(*strings);
    // Restarting the single-shot timer moves the hand-on to kGatherMs after the latest hand-over,
    // not the first.
    gatherTimer_.start();
}

void ControlServer::handOnGathered() {
    const std::optional<std::vector<std::string>> arguments = handover_.HandOnIfOutermost();
    // Leave runs even when nothing is handed on, closing the Enter made in takeHandover.
    handover_.Leave();
    if (!arguments)
        return;
    for (const std::string& a : *arguments)
        Trace("handover", a);
    if (handlers_.handOn)
        handlers_.handOn(*arguments);
}

}  // namespace velmo
