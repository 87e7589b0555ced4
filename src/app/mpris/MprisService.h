#pragma once
// The player on the desktop's session bus under "org.mpris.MediaPlayer2.velmo", so that
// media keys, panel widgets and command-line controllers can drive it. The bus is
// reached on a worker and the name asked for without waiting, so a slow or missing bus
// never holds up the window; without a bus, or with the name already taken, the player
// simply runs without it (a trace line says why).

#include <QObject>

#include <memory>
#include <string>

namespace velmo {

class TQorMain;
class WorkerRegistry;

namespace mpris {

class MprisObject;
class TrackExtras;

class MprisService : public QObject {
    Q_OBJECT
  public:
    // Starts reaching the bus; `window` must outlive this object. Cover art is written
    // into `artFolder` (ending with "/"; empty: none).
    MprisService(TQorMain& window, WorkerRegistry& workers, std::string artFolder = "");
    ~MprisService() override;

    // True once the name is ours and the object answers calls.
    bool Serving() const { return serving_; }

  private:
    void Connected(bool connected, const QString& error);
    void NameAnswered(bool owner, const QString& why);
    void Withdraw();

    TQorMain& window_;
    std::unique_ptr<TrackExtras> extras_;
    MprisObject* object_ = nullptr;  // a child of this
    bool registered_ = false;
    bool serving_ = false;
    // Lets a connection that completes after this object is gone do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace mpris
}  // namespace velmo
