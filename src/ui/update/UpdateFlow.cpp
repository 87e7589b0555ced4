#include "ui/update/UpdateFlow.h"

#include <QCoreApplication>

#include "Version.h"
#include "core/config/UpdateKey.h"
#include "ui/base/QtMainThread.h"
#include "ui/update/TQorUpdate.h"

namespace velmo {

bool RunUpdate(QWidget* parent, const UpdateCheckResult& result, const std::string& dataFolder,
               const std::string& publicKeyBase64) {
    const std::optional<VersionParts> running = ParseVersionParts(VELMO_VERSION);
    if (!result.updateAvailable || result.fileUrl.empty() || !running)
        return false;
    UpdateJob job;
    job.fileUrl = result.fileUrl;
    job.manifest = result.manifest;
    job.manifestSignature = result.manifestSignature;
    job.running = *running;
    job.publicKeyBase64 = publicKeyBase64.empty() ? kReleaseUpdateKey : publicKeyBase64;
    job.dataFolder = dataFolder;
    job.executablePath = QCoreApplication::applicationFilePath().toStdString();

    // The window's workers are its own: declared first, they are stopped and joined after
    // the window has gone, so closing it cancels the download and nothing outlives it.
    QtMainThread main;
    WorkerRegistry workers(main);
    TQorUpdate window(std::move(job), main, workers, parent);
    window.exec();
    return window.CurrentStage() == TQorUpdate::Stage::Started;
}

}  // namespace velmo
