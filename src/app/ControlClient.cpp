#include "app/ControlClient.h"

#include <QLocalSocket>

namespace velmo {

std::optional<std::int32_t> SendControlFrame(const std::string& socketPath,
                                             const ControlFrame& frame, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    const std::string bytes = EncodeControlFrame(frame);
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!socket.waitForBytesWritten(timeoutMs))
        return std::nullopt;
    std::string reply;
    while (reply.size() < 4) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
            return std::nullopt;
        const QByteArray chunk = socket.readAll();
        reply.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    }
    socket.disconnectFromServer();
    return DecodeControlResult(reply);
}

}  // namespace velmo
