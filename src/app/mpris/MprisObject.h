#pragma once
// The object the desktop's media controls talk to at /org/mpris/MediaPlayer2: it reads
// each call of the root, player, properties and introspection interfaces, answers it
// through MprisPlayer, and tells listeners what changed (PropertiesChanged, Seeked).
// Changes are compared with what was last told, so a burst of reports within one turn of
// the event loop becomes at most one signal, and nothing is sent while nothing changes.

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include "app/mpris/MprisPlayer.h"

namespace velmo::mpris {

class MprisObject final : public QDBusVirtualObject {
    Q_OBJECT
  public:
    MprisObject(TQorMain& window, const QDBusConnection& bus, TrackExtras* extras = nullptr,
                QObject* parent = nullptr);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The player's state, track, tags, volume or play mode may have changed.
    void PlayerChanged();
    // The playing position moved other than by playing on.
    void PositionJumped();

  private:
    void Dispatch(const QDBusMessage& message);
    void CallRoot(const QDBusMessage& message);
    void CallPlayer(const QDBusMessage& message);
    void CallProperties(const QDBusMessage& message);
    void Reply(const QDBusMessage& message, const QVariantList& arguments = {});
    void Refuse(const QDBusMessage& message, const Refusal& refusal);
    // The properties of one interface as Get and GetAll answer them; empty for another.
    QVariantMap PropertiesOf(const QString& interface) const;
    void Refresh();
    void SendSeeked();

    MprisPlayer player_;
    QDBusConnection bus_;
    // What listeners were last told of the player interface, and the track they last
    // heard playing or paused.
    QVariantMap told_;
    QString playedTrack_;
    bool refreshQueued_ = false;
};

}  // namespace velmo::mpris
