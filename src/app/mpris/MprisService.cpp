#include "app/mpris/MprisService.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "app/mpris/MprisObject.h"
#include "app/mpris/MprisValues.h"
#include "app/mpris/TrackExtras.h"
#include "core/base/Trace.h"
#include "core/base/Workers.h"
#include "ui/windows/TQorMain.h"

namespace velmo::mpris {

namespace {

// RequestName's flag and answer: never queue behind another owner; we got the name.
constexpr unsigned kDoNotQueue = 4;
constexpr unsigned kPrimaryOwner = 1;

}  // namespace

MprisService::MprisService(TQorMain& window, WorkerRegistry& workers, std::string artFolder)
    : window_(window), extras_(std::make_unique<TrackExtras>(workers, std::move(artFolder), [this] {
          if (object_)
              object_->PlayerChanged();
      })) {
    std::weak_ptr<int> alive = alive_;
    workers.start([this, alive](std::stop_token) -> WorkerRegistry::Completion {
        // Connecting talks to the bus daemon and waits for its answer: not on the main
        // thread. The shared connection is Qt's own and may be used from any thread.
        const QDBusConnection bus = QDBusConnection::sessionBus();
        const bool connected = bus.isConnected();
        const QString error = bus.lastError().message();
        return [this, alive, connected, error] {
            if (alive.lock())
                Connected(connected, error);
        };
    });
}

MprisService::~MprisService() {
    Withdraw();
}

void MprisService::Connected(bool connected, const QString& error) {
    if (!connected) {
        Trace("mpris", "no session bus, running without it: " + error.toStdString());
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    object_ = new MprisObject(window_, bus, extras_.get(), this);
    if (!bus.registerVirtualObject(QLatin1String(kObjectPath), object_)) {
        Trace("mpris", "cannot register the object: " + bus.lastError().message().toStdString());
        delete object_;
        object_ = nullptr;
        return;
    }
    registered_ = true;

    // Told of every change where the controller hears of it, and of the play-mode menu.
    connect(&window_, &TQorMain::PlayerChanged, object_, &MprisObject::PlayerChanged);
    connect(&window_, &TQorMain::PositionJumped, object_, &MprisObject::PositionJumped);
    for (QAction* item : {window_.pmmode_none, window_.pmmode_rp, window_.pmmode_orp})
        if (item)
            connect(item, &QAction::triggered, object_, &MprisObject::PlayerChanged);

    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << QLatin1String(kServiceName) << kDoNotQueue;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(request), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<unsigned> reply = *call;
            if (reply.isError())
                NameAnswered(false, reply.error().message());
            else
                NameAnswered(reply.value() == kPrimaryOwner, QStringLiteral("the name is taken"));
        });
}

void MprisService::NameAnswered(bool owner, const QString& why) {
    if (!owner) {
        Trace("mpris", std::string("running without the bus name ") + kServiceName + ": " +
                           why.toStdString());
        Withdraw();
        return;
    }
    serving_ = true;
    Trace("mpris", std::string("on the session bus as ") + kServiceName);
}

void MprisService::Withdraw() {
    if (!registered_)
        return;
    // The name goes with the connection when the process ends; releasing it here would
    // wait for the bus.
    QDBusConnection::sessionBus().unregisterObject(QLatin1String(kObjectPath));
    registered_ = false;
    serving_ = false;
    delete object_;  // and with it its connections to the window
    object_ = nullptr;
}

}  // namespace velmo::mpris
