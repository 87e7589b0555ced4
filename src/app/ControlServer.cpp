#include "app/ControlServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>

#include "core/base/Trace.h"

namespace velmo {

namespace {

// How long the first hand-over waits for others that start at the same moment.
constexpr int kGatherMs = 150;

bool SameUser(QLocalSocket* socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(socket->socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           cred.uid == ::getuid();
}

}  // namespace

ControlServer::ControlServer(Handlers handlers, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &ControlServer::onNewConnection);
    gatherTimer_.setSingleShot(true);
    gatherTimer_.setInterval(kGatherMs);
    connect(&gatherTimer_, &QTimer::timeout, this, &ControlServer::handOnGathered);
}

bool ControlServer::listen(const QString& socketPath) {
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath);
}

void ControlServer::onNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!SameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        buffers_[socket];
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            buffers_.erase(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void ControlServer::onReadyRead(QLocalSocket* socket) {
    auto it = buffers_.find(socket);
    if (it == buffers_.end())
        return;
    const QByteArray bytes = socket->readAll();
    it->second.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (;;) {
        bool bad = false;
        std::optional<ControlFrame> frame = TakeControlFrame(it->second, bad);
        if (bad) {
            socket->abort();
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
    if (handover_.HandoverDepth == 0)
        handover_.Enter();
    handover_.Take(*strings);
    gatherTimer_.start();
}

void ControlServer::handOnGathered() {
    const std::optional<std::string> text = handover_.HandOnIfOutermost();
    handover_.Leave();
    if (text) {
        Trace("handover", *text);
        if (handlers_.handOn)
            handlers_.handOn(*text);
    }
}

}  // namespace velmo
