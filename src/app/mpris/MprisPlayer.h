#pragma once
// The running player as the desktop's media controls see it: the properties of the root
// and player interfaces read from the main window, and the methods and property writes
// carried out through the window's and the controller's own commands, so that a desktop
// button does exactly what the player's button does. Knows nothing of the bus itself.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace velmo {

class TQorMain;

namespace mpris {

class TrackExtras;

// A refusal sent back to the caller: a D-Bus error name and a sentence for the user.
struct Refusal {
    QString name;
    QString message;
};

class MprisPlayer {
  public:
    // `extras`, when given, adds the album and cover art of local files from their tags.
    explicit MprisPlayer(TQorMain& window, TrackExtras* extras = nullptr);

    // Fixed for the run: identity, desktop entry, address schemes, media types.
    QVariantMap RootProperties() const;
    // Every player property but Position, which is read on demand and never signalled.
    QVariantMap PlayerProperties() const;
    // Microseconds into the current track; 0 when nothing plays or is paused.
    qint64 PositionUs() const;
    // The current entry's track path, or the no-track path.
    QString CurrentTrackId() const;

    // Root methods.
    void Raise();
    void Quit();

    // Player methods. Those that move the playing position answer true when it jumped.
    void PlayPause();
    void Play();
    void Pause();
    void Stop();
    void Next();
    void Previous();
    bool Seek(qint64 offsetUs);
    bool SetPosition(const QString& trackId, qint64 positionUs);
    std::optional<Refusal> OpenUri(const QString& uri);

    // A write to LoopStatus, Rate, Shuffle or Volume; other names are refused.
    std::optional<Refusal> SetPlayerProperty(const QString& name, const QVariant& value);

  private:
    int EngineState() const;
    bool HasEntries() const;
    // The track's length in milliseconds while one is loaded, else 0.
    int LoadedLengthMs() const;
    QVariantMap Metadata() const;
    void JumpTo(int milliseconds);
    std::optional<Refusal> SetLoopStatus(const QVariant& value);
    std::optional<Refusal> SetVolume(const QVariant& value);

    TQorMain& window_;
    TrackExtras* extras_;
    QStringList mimeTypes_;
};

}  // namespace mpris
}  // namespace velmo
