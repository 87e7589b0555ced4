/*
 * Connects to a player's local socket, sends one encoded frame and reads back its result, telling
 * apart no listener, no answer in time, and an answer.
 */
#include "app/ControlClient.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace velmo {

ControlReply SendControlFrame(const std::string& socketPath, const ControlFrame& frame,
                              int connectMs, int answerMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(connectMs))
        return {ControlReply::NoPlayer, 0};
    // From here on the player may have the frame; the whole exchange gets `answerMs`.
    const QDeadlineTimer deadline(answerMs);
    const std::string bytes = EncodeControlFrame(frame);
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return {ControlReply::NoAnswer, 0};
    std::string reply;
    // Stops once at least four bytes have come; readAll may bring more, and all of them are handed
    // to DecodeControlResult, whose result is taken without a check.
    while (reply.size() < 4) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return {ControlReply::NoAnswer, 0};
        const QByteArray chunk = socket.readAll();
        reply.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    }
    socket.disconnectFromServer();
    return {ControlReply::Answered, *DecodeControlResult(reply)};
}

}  // namespace velmo
