#include "app/mpris/MprisPlayer.h"

#include <QAction>
#include <QDBusObjectPath>
#include <QMetaObject>

#include <cmath>

#include "app/mpris/MprisValues.h"
#include "app/mpris/TrackExtras.h"
#include "core/audio/TAudioEngine.h"
#include "core/player/PlayModeText.h"
#include "core/player/PlayerController.h"
#include "core/shell/CommandLineArguments.h"
#include "ui/controls/TDDSliderBlendEx.h"
#include "ui/lyrics/TDDLrcShow.h"
#include "ui/windows/MainWindowPorts.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"

namespace velmo::mpris {

namespace {

constexpr double kMsPerDay = 86400000.0;

const char* const kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
const char* const kNotSupported = "org.freedesktop.DBus.Error.NotSupported";

Refusal Refuse(const char* name, const QString& message) {
    return {QLatin1String(name), message};
}

// A number of any D-Bus numeric type (the interface says double; a hand-typed call
// often sends an integer); nullopt for anything else and for NaN or infinity.
std::optional<double> NumberOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
            break;
        default:
            return std::nullopt;
    }
    const double number = value.toDouble();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

}  // namespace

namespace {

// The lyric the lyric display holds, as plain text: the one place the media controls read
// it.
QString CurrentLyricText(const TQorMain& window) {
    const TQorLrc* lyricWindow = window.Lrc();
    if (!lyricWindow || !lyricWindow->lrcshw_min)
        return {};
    return LyricPlainText(lyricWindow->lrcshw_min->Lrc());
}

}  // namespace

MprisPlayer::MprisPlayer(TQorMain& window, TrackExtras* extras)
    : window_(window), extras_(extras), mimeTypes_(MimeTypesOfFilter(window.Engine().Filter())) {}

int MprisPlayer::EngineState() const {
    return window_.Engine().State();
}

bool MprisPlayer::HasEntries() const {
    return window_.Ports().Count() > 0;
}

int MprisPlayer::LoadedLengthMs() const {
    const int state = EngineState();
    if (state != EngineState::kPlaying && state != EngineState::kPaused)
        return 0;
    return std::max(window_.Engine().GetLength(), 0);
}

QVariantMap MprisPlayer::RootProperties() const {
    return {
        {QStringLiteral("CanQuit"), true},
        {QStringLiteral("CanRaise"), true},
        {QStringLiteral("HasTrackList"), false},
        {QStringLiteral("Identity"), QStringLiteral("Velmo")},
        {QStringLiteral("DesktopEntry"), QStringLiteral("velmo")},
        {QStringLiteral("SupportedUriSchemes"),
         QStringList{QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")}},
        {QStringLiteral("SupportedMimeTypes"), mimeTypes_},
    };
}

QVariantMap MprisPlayer::PlayerProperties() const {
    const bool hasEntries = HasEntries();
    return {
        {QStringLiteral("PlaybackStatus"), PlaybackStatusOf(EngineState())},
        {QStringLiteral("LoopStatus"), LoopStatusOf(window_.Values().Mode)},
        {QStringLiteral("Rate"), 1.0},
        {QStringLiteral("Shuffle"), false},
        {QStringLiteral("Metadata"), Metadata()},
        {QStringLiteral("Volume"), window_.sldr_volume->Position() / 100.0},
        {QStringLiteral("MinimumRate"), 1.0},
        {QStringLiteral("MaximumRate"), 1.0},
        // The player's next button wraps round the list; its previous button does nothing
        // useful before the first entry (the mark goes, the track plays on).
        {QStringLiteral("CanGoNext"), hasEntries},
        {QStringLiteral("CanGoPrevious"), window_.Ports().CurrentItem() > 0},
        {QStringLiteral("CanPlay"), hasEntries},
        {QStringLiteral("CanPause"), hasEntries},
        {QStringLiteral("CanSeek"), LoadedLengthMs() > 0},
        {QStringLiteral("CanControl"), true},
    };
}

qint64 MprisPlayer::PositionUs() const {
    const int state = EngineState();
    if (state != EngineState::kPlaying && state != EngineState::kPaused)
        return 0;
    return static_cast<qint64>(std::max(window_.Engine().GetPosition(), 0)) * 1000;
}

QString MprisPlayer::CurrentTrackId() const {
    MainWindowPorts& ports = window_.Ports();
    const TDDPlaylistItem* entry = ports.Entries().Items(ports.CurrentItem());
    return entry ? TrackObjectPath(entry->Id()) : QLatin1String(kNoTrack);
}

QVariantMap MprisPlayer::Metadata() const {
    MainWindowPorts& ports = window_.Ports();
    const TDDPlaylistItem* entry = ports.Entries().Items(ports.CurrentItem());
    if (!entry)
        return {{QStringLiteral("mpris:trackid"),
                 QVariant::fromValue(QDBusObjectPath(QLatin1String(kNoTrack)))}};
    QVariantMap data{
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(QDBusObjectPath(TrackObjectPath(entry->Id())))},
        {QStringLiteral("xesam:title"), QString::fromStdString(entry->Title)},
        {QStringLiteral("xesam:url"), AddressOfFileName(entry->FileName)},
    };
    // The entry's length is the engine's once the track has played, else its tags'.
    const auto lengthMs = std::llround(entry->LongTime * kMsPerDay);
    if (lengthMs > 0)
        data.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(lengthMs) * 1000);
    if (!entry->Artist.empty())
        data.insert(QStringLiteral("xesam:artist"),
                    QStringList{QString::fromStdString(entry->Artist)});
    // A catalogue entry carries its album; a local file's comes from its tags, as does
    // its picture.
    std::string album = entry->Alum;
    if (extras_ && !entry->ISURL && !AddressOfFileName(entry->FileName).startsWith("http")) {
        const TrackExtrasFound& found = extras_->For(entry->FileName);
        if (album.empty())
            album = found.album;
        if (!found.artPath.empty())
            data.insert(QStringLiteral("mpris:artUrl"), AddressOfFileName(found.artPath));
    }
    if (!album.empty())
        data.insert(QStringLiteral("xesam:album"), QString::fromStdString(album));
    if (const QString lyric = CurrentLyricText(window_); !lyric.isEmpty())
        data.insert(QStringLiteral("xesam:asText"), lyric);
    return data;
}

// ---- Methods ------------------------------------------------------------------------------

void MprisPlayer::Raise() {
    window_.WMINFOUPDATE(99);
}

void MprisPlayer::Quit() {
    // As the menu's exit item, once the caller has had its answer.
    QMetaObject::invokeMethod(
        &window_, [w = &window_] { w->close(); }, Qt::QueuedConnection);
}

void MprisPlayer::PlayPause() {
    window_.Controller().PlayPause();
}

void MprisPlayer::Play() {
    const int state = EngineState();
    // The play button pauses a playing track; Play leaves it (and a stream being opened).
    if (state != EngineState::kPlaying && state != EngineState::kConnecting)
        window_.Controller().PlayPause();
}

void MprisPlayer::Pause() {
    if (EngineState() == EngineState::kPlaying)
        window_.Controller().PlayPause();
}

void MprisPlayer::Stop() {
    const int state = EngineState();
    if (state == EngineState::kStopped)
        return;
    // The player has no stop button; this is what its own commands do when they stop the
    // track the user is listening to, and the plug-ins hear that a track that had started
    // has ended.
    window_.Engine().Stop();
    PlayerController& controller = window_.Controller();
    if (controller.Hooks.clearLyric)
        controller.Hooks.clearLyric();
    window_.Ports().ShowStateText(PlayerController::kStoppedText);
    if (state == EngineState::kPlaying || state == EngineState::kPaused)
        controller.NotifyPlugins(PlayerController::kPluginTrackEnded);
}

void MprisPlayer::Next() {
    if (HasEntries())
        window_.Controller().Next();
}

void MprisPlayer::Previous() {
    if (window_.Ports().CurrentItem() > 0)
        window_.Controller().Previous();
}

bool MprisPlayer::Seek(qint64 offsetUs) {
    const int lengthMs = LoadedLengthMs();
    if (lengthMs <= 0)
        return false;
    const qint64 target = window_.Engine().GetPosition() + offsetUs / 1000;
    if (target > lengthMs) {
        // Past its end the track is over: on to the next one, as the next button goes.
        Next();
        return false;
    }
    JumpTo(static_cast<int>(std::max<qint64>(target, 0)));
    return true;
}

bool MprisPlayer::SetPosition(const QString& trackId, qint64 positionUs) {
    const int lengthMs = LoadedLengthMs();
    // A request for another track is a stale one: the user has moved on since.
    if (lengthMs <= 0 || trackId != CurrentTrackId())
        return false;
    if (positionUs < 0 || positionUs / 1000 > lengthMs)
        return false;
    JumpTo(static_cast<int>(positionUs / 1000));
    return true;
}

void MprisPlayer::JumpTo(int milliseconds) {
    window_.Engine().SetPosition(milliseconds);
    // The slider follows at the next tick; set it now unless the user holds it.
    if (!window_.Controller().PositionDragging())
        window_.Ports().SetPositionValue(milliseconds / 1000);
}

std::optional<Refusal> MprisPlayer::OpenUri(const QString& uri) {
    const QString scheme = uri.section(QLatin1Char(':'), 0, 0).toLower();
    if (!uri.contains(QLatin1String("://")) ||
        (scheme != QLatin1String("file") && scheme != QLatin1String("http") &&
         scheme != QLatin1String("https")))
        return Refuse(kNotSupported, QStringLiteral("只能打开 file、http 或 https 地址：") + uri);
    // As a later start's command line: the address becomes a path that must exist, a
    // stream address stays as it is; the player adds it and plays it.
    // The scheme in any case names the same thing; the path after it keeps its own.
    const QString address = scheme + uri.mid(scheme.size());
    const ResolvedArguments resolved = ResolveArguments({address.toStdString()}, "/");
    if (resolved.arguments.empty())
        return Refuse("org.freedesktop.DBus.Error.FileNotFound",
                      QStringLiteral("找不到文件：") + uri);
    window_.HandOnArguments(resolved.arguments);
    return std::nullopt;
}

// ---- Property writes ----------------------------------------------------------------------

std::optional<Refusal> MprisPlayer::SetPlayerProperty(const QString& name, const QVariant& value) {
    if (name == QLatin1String("LoopStatus"))
        return SetLoopStatus(value);
    if (name == QLatin1String("Volume"))
        return SetVolume(value);
    if (name == QLatin1String("Shuffle")) {
        if (value.typeId() != QMetaType::Bool)
            return Refuse(kInvalidArgs, QStringLiteral("Shuffle 须是布尔值"));
        if (value.toBool())
            return Refuse(kNotSupported, QStringLiteral("Velmo 没有随机播放"));
        return std::nullopt;
    }
    if (name == QLatin1String("Rate")) {
        const std::optional<double> rate = NumberOf(value);
        if (!rate)
            return Refuse(kInvalidArgs, QStringLiteral("Rate 须是数字"));
        // A rate of 0 is a pause; the player plays at its one speed only.
        if (*rate == 0.0) {
            Pause();
            return std::nullopt;
        }
        if (*rate != 1.0)
            return Refuse(kNotSupported, QStringLiteral("Velmo 只能以正常速度播放"));
        return std::nullopt;
    }
    if (PlayerProperties().contains(name) || name == QLatin1String("Position"))
        return Refuse("org.freedesktop.DBus.Error.PropertyReadOnly",
                      QStringLiteral("只读属性：") + name);
    return Refuse("org.freedesktop.DBus.Error.UnknownProperty",
                  QStringLiteral("没有这个属性：") + name);
}

std::optional<Refusal> MprisPlayer::SetLoopStatus(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        return Refuse(kInvalidArgs, QStringLiteral("LoopStatus 须是文字"));
    const QString wanted = value.toString();
    const std::optional<PlayMode> mode = PlayModeOfLoopStatus(wanted);
    if (!mode)
        return Refuse(kInvalidArgs,
                      QStringLiteral("循环方式只能是 None、Track 或 Playlist：") + wanted);
    // Already so (stop after track also reads "None" and is kept).
    if (LoopStatusOf(window_.Values().Mode) == wanted)
        return std::nullopt;
    // The play-mode menu's own item, so that the label, the menu and the controller agree.
    const std::optional<int> tag = PlayModeMenuTag(*mode);
    for (QAction* item : {window_.pmmode_none, window_.pmmode_rp, window_.pmmode_orp})
        if (item && tag && item->data().toInt() == *tag)
            window_.pmmode_noneClick(item);
    return std::nullopt;
}

std::optional<Refusal> MprisPlayer::SetVolume(const QVariant& value) {
    const std::optional<double> number = NumberOf(value);
    if (!number)
        return Refuse(kInvalidArgs, QStringLiteral("Volume 须是 0 到 1 之间的数字"));
    const double volume = std::clamp(*number, 0.0, 1.0);
    window_.sldr_volume->SetPosition(static_cast<int>(std::lround(volume * 100)));
    // As releasing the slider; while muted the slider moves and the sound stays off until
    // the mute button is released, as it would for the user.
    if (!window_.Ports().MuteChecked())
        window_.Controller().VolumeReleased();
    return std::nullopt;
}

}  // namespace velmo::mpris
