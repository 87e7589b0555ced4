#pragma once
// The update window: while it is open it downloads the offered installer into the data
// folder with a progress bar, then on a worker checks the release manifest's signature,
// that the manifest's version is newer than the running one, and that the installer is
// the one the manifest names (file name and SHA-256); only then is the installer started,
// detached. Whatever goes wrong is said in the window, which then waits to be closed;
// nothing unverified is ever run.

#include <QDialog>

#include <memory>
#include <string>

#include "core/base/Workers.h"
#include "core/online/VersionNumber.h"
#include "core/update/HttpDownload.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmo {

class TFileDownLoadThread;

// What the window needs to know of the offered update.
struct UpdateJob {
    std::string fileUrl;
    std::string manifest;           // the release manifest's text
    std::string manifestSignature;  // its Ed25519 signature, Base64
    std::string publicKeyBase64;    // whose signature counts
    std::string dataFolder;         // the installer goes to its "update/" folder
    std::string executablePath;     // the running player, whose prefix the installer replaces
    VersionParts running;           // the running player's version
};

class TQorUpdate : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 368;
    static constexpr int kClientHeight = 87;

    enum class Stage { Downloading, Verifying, Started, Failed };

    // Creation starts the download (unless the folder cannot be made).
    TQorUpdate(UpdateJob job, MainThread& main, WorkerRegistry& workers, QWidget* parent = nullptr);
    ~TQorUpdate() override;

    Stage CurrentStage() const { return stage_; }
    // The installer's local file name.
    const std::string& FileName() const { return fileName_; }
    QLabel* Panel() const { return pnl1; }
    QProgressBar* ProgressBar() const { return pb_update; }

    // The download's reports; public so that tests can drive the bar directly.
    void OnProgress(std::uint64_t progress, std::uint64_t maximum);

    // The failure texts, in the window's language.
    static QString DownloadFailureText(const DownloadResult& result);

  private:
    void createControls();
    void startDownload();
    void OnComplete();
    void OnError(const DownloadResult& result);
    void startVerifiedInstaller(bool verified, const std::string& problem);
    void fail(const QString& text);

    UpdateJob job_;
    MainThread& main_;
    WorkerRegistry& workers_;
    std::string fileName_;
    std::unique_ptr<TFileDownLoadThread> thread_;
    // Cleared in the destructor, so a check finishing after the window has gone is dropped.
    std::shared_ptr<TQorUpdate*> self_;
    Stage stage_ = Stage::Downloading;

    QLabel* pnl1 = nullptr;
    QProgressBar* pb_update = nullptr;
    QPushButton* btnClose = nullptr;
};

}  // namespace velmo
