// The control channel in one process: clients that misbehave (stay silent, pile up, give
// up waiting) and a listening socket that goes away must not cost a later client its
// answer.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <functional>
#include <memory>
#include <vector>

#include "app/ControlServer.h"
#include "app/TestApp.h"
#include "core/shell/ControlFrame.h"
#include "core/shell/Handover.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

struct Channel {
    explicit Channel(ControlServer::Limits limits)
        : server({[this](const std::vector<std::string>& a) { handedOn.push_back(a); }, nullptr,
                  [this](int w, int) {
                      ++commands;
                      return w;
                  },
                  nullptr},
                 limits) {
        path = QString::fromStdString(dir.file("control.sock"));
        EXPECT_TRUE(server.listen(path));
    }

    std::unique_ptr<QLocalSocket> Connect() {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(path);
        EXPECT_TRUE(socket->waitForConnected(2000));
        return socket;
    }

    // Sends a frame and pumps the server's events until the answer arrives.
    std::optional<std::int32_t> Ask(const ControlFrame& frame) {
        auto socket = Connect();
        if (socket->state() != QLocalSocket::ConnectedState)
            return std::nullopt;
        const std::string bytes = EncodeControlFrame(frame);
        socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket->flush();
        if (!WaitFor([&] { return socket->bytesAvailable() >= 4; }))
            return std::nullopt;
        return DecodeControlResult(socket->readAll().toStdString());
    }

    // The application exists before the server's objects.
    QApplication& app = test::TestApp();
    test::TempDir dir;
    QString path;
    std::vector<std::vector<std::string>> handedOn;
    int commands = 0;
    ControlServer server;
};

const ControlFrame kCount{kMsgCmdPlay, 50, 0, {}};

}  // namespace

TEST(ControlServer, SilentConnectionsAreClosedAndCappedWhileOthersAreServed) {
    Channel channel({/*idleMs*/ 400, /*maxConnections*/ 8, /*watchMs*/ 100});
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < 20; ++i)
        silent.push_back(channel.Connect());
    // More than the cap: the longest idle made room, and a client is still answered.
    ASSERT_TRUE(WaitFor([&] { return channel.server.OpenConnections() == 8; }));
    EXPECT_EQ(channel.Ask(kCount), 50);
    EXPECT_LE(channel.server.OpenConnections(), 8);
    // Silence is closed after the idle time, on the server's side.
    ASSERT_TRUE(WaitFor([&] { return channel.server.OpenConnections() == 0; }, 3000));
    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(silent.begin(), silent.end(), [](const auto& s) {
            return s->state() == QLocalSocket::UnconnectedState;
        });
    }));
}

TEST(ControlServer, AClosedListeningSocketIsOpenedAgain) {
    Channel channel({3000, 8, 100});
    // What the server does by itself when accepting fails for want of file handles.
    QLocalServer* listening = channel.server.findChild<QLocalServer*>();
    ASSERT_NE(listening, nullptr);
    listening->close();
    ASSERT_FALSE(listening->isListening());
    ASSERT_TRUE(WaitFor([&] { return listening->isListening(); }, 2000));
    EXPECT_EQ(channel.Ask(kCount), 50);
}

TEST(ControlServer, ARequestWhoseSenderGaveUpIsNotCarriedOut) {
    Channel channel({3000, 8, 100});
    // The sender writes and leaves before the server has read anything (as one that
    // waited in vain for a hung player and told its user so).
    {
        auto socket = channel.Connect();
        const std::string bytes =
            EncodeControlFrame(kCount) +
            EncodeControlFrame({kMsgCopyData, static_cast<std::int32_t>(kCopyDataArgs), 0,
                                EncodeHandoverPayload({"/bin/velmo", "/m/a.mp3"})});
        socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket->flush();
        socket->abort();
    }
    WaitFor([] { return false; }, 400);
    EXPECT_EQ(channel.commands, 0);
    EXPECT_TRUE(channel.handedOn.empty());
    // A sender that waits gets its answer; two hand-overs together are one list.
    for (const char* song : {"/m/x1.mp3", "/m/x2.mp3"})
        EXPECT_EQ(channel.Ask({kMsgCopyData, static_cast<std::int32_t>(kCopyDataArgs), 0,
                               EncodeHandoverPayload({"/bin/velmo", song})}),
                  1);
    ASSERT_TRUE(WaitFor([&] { return !channel.handedOn.empty(); }));
    EXPECT_EQ(channel.handedOn,
              (std::vector<std::vector<std::string>>{{"/m/x1.mp3", "/m/x2.mp3"}}));
}
