/*
 * Serves the media player's D-Bus object by hand. Every method call, for the root or player
 * interface or for Properties or Introspectable, enters handleMessage, is moved to the object's
 * thread if needed, and goes to a handler in Dispatch that checks the signature, calls the
 * MprisPlayer member and replies or refuses. Calls that may change the player queue one Refresh,
 * which compares the player's properties with the last set announced in told_ and sends
 * PropertiesChanged for the differences. Seeked follows a reported jump, and also the last played
 * track starting again after a stop.
 */
#include "app/mpris/MprisObject.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>
#include <QTimer>

#include <span>

#include "app/mpris/MprisValues.h"

namespace velmo::mpris {

namespace {

const char* const kPropertiesInterface = "org.freedesktop.DBus.Properties";
const char* const kIntrospectableInterface = "org.freedesktop.DBus.Introspectable";

// A property as introspection declares it. Listeners are told of every change but to
// the position (it moves on its own: they ask for it) and CanControl (never changes).
struct PropertyDecl {
    const char* name;
    const char* type;
    // The defaults let most entries give just a name and a type: read-only, with changes
    // announced.
    const char* access = "read";
    // This only changes the introspection XML; Refresh never reads it and compares whatever
    // PlayerProperties returns.
    bool changesSignalled = true;
};

// Declared for introspection only; the values come from player_.RootProperties.
constexpr PropertyDecl kRootProperties[] = {
    {"CanQuit", "b"},
    {"CanRaise", "b"},
    {"HasTrackList", "b"},
    {"Identity", "s"},
    {"DesktopEntry", "s"},
    {"SupportedUriSchemes", "as"},
    {"SupportedMimeTypes", "as"},
};

// Access is declarative: CallProperties forwards any Set on the player interface to
// SetPlayerProperty, which alone accepts or refuses it.
constexpr PropertyDecl kPlayerProperties[] = {
    {"PlaybackStatus", "s"},
    {"LoopStatus", "s", "readwrite"},
    {"Rate", "d", "readwrite"},
    {"Shuffle", "b", "readwrite"},
    {"Metadata", "a{sv}"},
    {"Volume", "d", "readwrite"},
    {"Position", "x", "read", false},
    {"MinimumRate", "d"},
    {"MaximumRate", "d"},
    {"CanGoNext", "b"},
    {"CanGoPrevious", "b"},
    {"CanPlay", "b"},
    {"CanPause", "b"},
    {"CanSeek", "b"},
    {"CanControl", "b", "read", false},
};

// Indented to sit inside the interface element that InterfaceXml wraps around it.
const char* const kRootMethodsXml = R"(  <method name="Raise"/>
  <method name="Quit"/>
)";

const char* const kPlayerMethodsXml = R"(  <method name="Next"/>
  <method name="Previous"/>
  <method name="Pause"/>
  <method name="PlayPause"/>
  <method name="Stop"/>
  <method name="Play"/>
  <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
  <method name="SetPosition">
    <arg name="TrackId" type="o" direction="in"/>
    <arg name="Position" type="x" direction="in"/>
  </method>
  <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
  <signal name="Seeked"><arg name="Position" type="x"/></signal>
)";

// Example: {"CanQuit","b"} becomes a self-closed property element with access "read", while
// {"Position","x","read",false} becomes an open element holding the EmitsChangedSignal annotation,
// then a closing tag.
QString InterfaceXml(const char* interface, const char* methodsXml,
                     std::span<const PropertyDecl> properties) {
    QString xml = QStringLiteral("<interface name=\"%1\">\n").arg(QLatin1String(interface)) +
                  QLatin1String(methodsXml);
    for (const PropertyDecl& p : properties) {
        xml += QStringLiteral("  <property name=\"%1\" type=\"%2\" access=\"%3\"")
                   .arg(QLatin1String(p.name), QLatin1String(p.type), QLatin1String(p.access));
        if (p.changesSignalled) {
            xml += QStringLiteral("/>\n");
            continue;
        }
        xml += QStringLiteral(
            ">\n    <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" "
            "value=\"false\"/>\n  </property>\n");
    }
    return xml + QStringLiteral("</interface>\n");
}

// The root and player interfaces, as introspection of the object describes them.
const QString& MediaPlayerXml() {
    // Built once, on first use, and shared by introspect and IntrospectionDocument.
    static const QString xml = InterfaceXml(kRootInterface, kRootMethodsXml, kRootProperties) +
                               InterfaceXml(kPlayerInterface, kPlayerMethodsXml, kPlayerProperties);
    return xml;
}

// handleMessage claims every method call, so Dispatch answers Properties and Introspect itself,
// and these interfaces are described here.
const char* const kStandardXml = R"(<interface name="org.freedesktop.DBus.Properties">
  <method name="Get">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="property_name" type="s" direction="in"/>
    <arg name="value" type="v" direction="out"/>
  </method>
  <method name="GetAll">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="properties" type="a{sv}" direction="out"/>
  </method>
  <method name="Set">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="property_name" type="s" direction="in"/>
    <arg name="value" type="v" direction="in"/>
  </method>
  <signal name="PropertiesChanged">
    <arg name="interface_name" type="s"/>
    <arg name="changed_properties" type="a{sv}"/>
    <arg name="invalidated_properties" type="as"/>
  </signal>
</interface>
<interface name="org.freedesktop.DBus.Introspectable">
  <method name="Introspect"><arg name="xml_data" type="s" direction="out"/></method>
</interface>
)";

// The answer to an explicit Introspect call: the doctype, the two player interfaces, then the
// standard ones, all inside one node.
QString IntrospectionDocument() {
    return QStringLiteral(
               "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
               "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
           MediaPlayerXml() + QLatin1String(kStandardXml) + QStringLiteral("</node>\n");
}

// The error text names the member and the signature that was received.
Refusal BadArguments(const QDBusMessage& message) {
    return {QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
            QStringLiteral("%1 的参数不对：%2").arg(message.member(), message.signature())};
}

}  // namespace

// told_ is seeded with the current properties, so the first Refresh announces only later changes;
// playedTrack_ is set only when the status is not Stopped.
MprisObject::MprisObject(TQorMain& window, const QDBusConnection& bus, TrackExtras* extras,
                         QObject* parent)
    : QDBusVirtualObject(parent), player_(window, extras), bus_(bus) {
    told_ = player_.PlayerProperties();
    if (told_.value(QStringLiteral("PlaybackStatus")).toString() != QLatin1String("Stopped"))
        playedTrack_ = player_.CurrentTrackId();
}

// Returns the two media interfaces only; the full document with the standard interfaces goes to
// explicit Introspect calls through Dispatch.
QString MprisObject::introspect(const QString&) const {
    return MediaPlayerXml();
}

bool MprisObject::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    // Signals and replies are declined; every method call is claimed, unknown ones included, and
    // those are refused later with an error reply.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // The player's objects belong to the main thread; a call arriving elsewhere waits
    // for it rather than touching them.
    if (QThread::currentThread() != thread()) {
        // The message is captured by value so it outlives this call; the reply goes out from
        // Dispatch once the object's event loop runs it.
        QMetaObject::invokeMethod(
            this, [this, message] { Dispatch(message); }, Qt::QueuedConnection);
        return true;
    }
    Dispatch(message);
    return true;
}

void MprisObject::Dispatch(const QDBusMessage& message) {
    const QString interface = message.interface();
    if (interface == QLatin1String(kPropertiesInterface))
        return CallProperties(message);
    if (interface == QLatin1String(kIntrospectableInterface) &&
        message.member() == QLatin1String("Introspect"))
        return Reply(message, {IntrospectionDocument()});
    if (interface == QLatin1String(kPlayerInterface))
        return CallPlayer(message);
    if (interface == QLatin1String(kRootInterface))
        return CallRoot(message);
    // A call may leave the interface out: the member names alone tell them apart.
    if (interface.isEmpty()) {
        const QString member = message.member();
        if (member == QLatin1String("Raise") || member == QLatin1String("Quit"))
            return CallRoot(message);
        return CallPlayer(message);
    }
    Refuse(message, {QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                     QStringLiteral("没有这个接口：") + interface});
}

void MprisObject::CallRoot(const QDBusMessage& message) {
    const QString member = message.member();
    // Both root methods take no arguments, so any signature is refused before the name is checked:
    // Raise with "s" gets InvalidArgs, not UnknownMethod.
    if (!message.signature().isEmpty())
        return Refuse(message, BadArguments(message));
    if (member == QLatin1String("Raise")) {
        player_.Raise();
        return Reply(message);
    }
    if (member == QLatin1String("Quit")) {
        // The reply is put on the bus before Quit runs.
        Reply(message);
        player_.Quit();
        return;
    }
    Refuse(message, {QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                     QStringLiteral("没有这个方法：") + member});
}

void MprisObject::CallPlayer(const QDBusMessage& message) {
    const QString member = message.member();
    const QString signature = message.signature();
    const QVariantList args = message.arguments();
    // The methods without arguments, each the player's own command.
    const std::pair<const char*, void (MprisPlayer::*)()> plain[] = {
        {"PlayPause", &MprisPlayer::PlayPause}, {"Play", &MprisPlayer::Play},
        {"Pause", &MprisPlayer::Pause},         {"Stop", &MprisPlayer::Stop},
        {"Next", &MprisPlayer::Next},           {"Previous", &MprisPlayer::Previous},
    };
    // A matching name with a non-empty signature is refused without calling the player; otherwise
    // the call is answered and one refresh is queued.
    for (const auto& [name, command] : plain) {
        if (member != QLatin1String(name))
            continue;
        if (!signature.isEmpty())
            return Refuse(message, BadArguments(message));
        (player_.*command)();
        Reply(message);
        return PlayerChanged();
    }
    if (member == QLatin1String("Seek") || member == QLatin1String("SetPosition")) {
        const bool seek = member == QLatin1String("Seek");
        // Seek takes an int64 offset ("x") and SetPosition an object path and an int64 ("ox");
        // checking the signature first is what makes the args[0] and args[1] reads below valid.
        if (signature != QLatin1String(seek ? "x" : "ox"))
            return Refuse(message, BadArguments(message));
        const bool jumped = seek ? player_.Seek(args[0].toLongLong())
                                 : player_.SetPosition(args[0].value<QDBusObjectPath>().path(),
                                                       args[1].toLongLong());
        // The reply goes out either way; Seeked follows only when the player reports a jump, and
        // the refresh is queued in both cases.
        Reply(message);
        if (jumped)
            SendSeeked();
        return PlayerChanged();
    }
    if (member == QLatin1String("OpenUri")) {
        if (signature != QLatin1String("s"))
            return Refuse(message, BadArguments(message));
        // A refusal from the player becomes the D-Bus error reply as it is.
        if (const std::optional<Refusal> refusal = player_.OpenUri(args[0].toString()))
            return Refuse(message, *refusal);
        Reply(message);
        return PlayerChanged();
    }
    Refuse(message, {QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                     QStringLiteral("没有这个方法：") + member});
}

// Position is read from PositionUs on every call and inserted here, replacing any value of that
// key; an unknown interface yields an empty map, which callers refuse as UnknownInterface.
QVariantMap MprisObject::PropertiesOf(const QString& interface) const {
    if (interface == QLatin1String(kRootInterface))
        return player_.RootProperties();
    if (interface == QLatin1String(kPlayerInterface)) {
        QVariantMap properties = player_.PlayerProperties();
        properties.insert(QStringLiteral("Position"), player_.PositionUs());
        return properties;
    }
    return {};
}

void MprisObject::CallProperties(const QDBusMessage& message) {
    const QString member = message.member();
    const QString signature = message.signature();
    const QVariantList args = message.arguments();
    // Built for all three methods at once; the name shown is args[0] when there is one, else
    // empty.
    const Refusal unknownInterface{
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
        QStringLiteral("没有这个接口：") + (args.isEmpty() ? QString() : args[0].toString())};
    if (member == QLatin1String("GetAll") && signature == QLatin1String("s")) {
        const QVariantMap properties = PropertiesOf(args[0].toString());
        if (properties.isEmpty())
            return Refuse(message, unknownInterface);
        return Reply(message, {properties});
    }
    if (member == QLatin1String("Get") && signature == QLatin1String("ss")) {
        const QVariantMap properties = PropertiesOf(args[0].toString());
        if (properties.isEmpty())
            return Refuse(message, unknownInterface);
        const auto found = properties.constFind(args[1].toString());
        if (found == properties.constEnd())
            return Refuse(message, {QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                                    QStringLiteral("没有这个属性：") + args[1].toString()});
        // Wrapped in QDBusVariant so the reply carries a "v" as Get's out argument declares.
        return Reply(message, {QVariant::fromValue(QDBusVariant(*found))});
    }
    if (member == QLatin1String("Set") && signature == QLatin1String("ssv")) {
        const QString interface = args[0].toString();
        // Every root property is read-only, so Set on the root interface is refused whatever the
        // property's name.
        if (interface == QLatin1String(kRootInterface))
            return Refuse(message, {QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                    QStringLiteral("只读属性：") + args[1].toString()});
        if (interface != QLatin1String(kPlayerInterface))
            return Refuse(message, unknownInterface);
        // The "v" argument arrives as a QDBusVariant; the player receives the plain value inside
        // it.
        const QVariant value = args[2].value<QDBusVariant>().variant();
        if (const std::optional<Refusal> refusal =
                player_.SetPlayerProperty(args[1].toString(), value))
            return Refuse(message, *refusal);
        Reply(message);
        return PlayerChanged();
    }
    // A known Properties method with the wrong signature, such as Get with only "s", gets
    // InvalidArgs rather than UnknownMethod.
    if (member == QLatin1String("Get") || member == QLatin1String("GetAll") ||
        member == QLatin1String("Set"))
        return Refuse(message, BadArguments(message));
    Refuse(message, {QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                     QStringLiteral("没有这个方法：") + member});
}

void MprisObject::Reply(const QDBusMessage& message, const QVariantList& arguments) {
    QDBusMessage reply = message.createReply(arguments);
    bus_.send(reply);
}

void MprisObject::Refuse(const QDBusMessage& message, const Refusal& refusal) {
    bus_.send(message.createErrorReply(refusal.name, refusal.message));
}

void MprisObject::PlayerChanged() {
    // However many commands run in one pass of the event loop, only one Refresh is queued; the
    // flag is cleared before Refresh runs, so a change during it queues another.
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        Refresh();
    });
}

// Seeked is sent at once with the current position, while the property comparison waits for the
// queued refresh.
void MprisObject::PositionJumped() {
    SendSeeked();
    PlayerChanged();
}

void MprisObject::Refresh() {
    const QVariantMap now = player_.PlayerProperties();
    QVariantMap changed;
    // Example: told_ holds PlaybackStatus "Paused" and now "Playing", so only that key goes into
    // changed; a key missing from told_ compares with an invalid QVariant and counts as changed.
    for (auto it = now.constBegin(); it != now.constEnd(); ++it)
        if (told_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    // The track that was playing starting again (repeat one, or play after a stop) begins
    // at a place listeners would not expect from its unchanged id alone.
    const QString track = player_.CurrentTrackId();
    const QString status = now.value(QStringLiteral("PlaybackStatus")).toString();
    // All three must hold: Playing now, the same track id as when last not stopped, and Stopped
    // last announced. Stopped to Playing on an unchanged id thus sends Seeked.
    const bool restarted =
        status == QLatin1String("Playing") && track == playedTrack_ &&
        told_.value(QStringLiteral("PlaybackStatus")).toString() == QLatin1String("Stopped");
    // playedTrack_ is kept through a stop, so the next Playing compares against the track from
    // before it.
    if (status != QLatin1String("Stopped"))
        playedTrack_ = track;
    // Replaced even when nothing changed, so the next refresh compares against this state.
    told_ = now;
    if (!changed.isEmpty()) {
        QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kObjectPath),
                                                         QLatin1String(kPropertiesInterface),
                                                         QStringLiteral("PropertiesChanged"));
        // Interface name, the changed map as a{sv}, and an empty list of invalidated properties.
        signal << QLatin1String(kPlayerInterface) << changed << QStringList();
        bus_.send(signal);
    }
    // Seeked goes after PropertiesChanged, so listeners have the new status before the position.
    if (restarted)
        SendSeeked();
}

void MprisObject::SendSeeked() {
    QDBusMessage signal = QDBusMessage::createSignal(
        QLatin1String(kObjectPath), QLatin1String(kPlayerInterface), QStringLiteral("Seeked"));
    // The single "x" argument is the position from PositionUs, read at the moment of sending.
    signal << player_.PositionUs();
    bus_.send(signal);
}

}  // namespace velmo::mpris
