#include "ui/update/TQorUpdate.h"

#include <sys/stat.h>

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "core/base/Files.h"
#include "core/online/UpdateDescription.h"
#include "core/online/UpdateManifest.h"
#include "core/update/InstallerRules.h"
#include "core/update/ManifestSignature.h"
#include "core/update/Sha256.h"
#include "core/update/TFileDownLoadThread.h"

namespace velmo {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

const char* SignatureProblem(SignatureCheck check) {
    switch (check) {
        case SignatureCheck::Valid:
            return "";
        case SignatureCheck::BadSignature:
            return "新版本的签名清单签名不符，可能已被篡改，已拒绝运行。";
        case SignatureCheck::BadKey:
            return "设置中的升级公钥无效，无法验证安装程序，已拒绝运行。";
        case SignatureCheck::Malformed:
            return "升级说明中的签名无效，无法验证安装程序，已拒绝运行。";
        case SignatureCheck::CannotVerify:
            return "缺少校验签名所需的加密库，无法验证安装程序，已拒绝运行。";
    }
    // Never empty past the switch: an empty text is taken for a genuine installer.
    return "无法验证安装程序，已拒绝运行。";
}

std::string DigestProblem(const FileDigest& digest, const UpdateManifest& manifest) {
    switch (digest.status) {
        case DigestStatus::Done:
            return digest.hex == manifest.sha256
                       ? ""
                       : "下载的安装程序与签名清单不符，可能已被篡改，已拒绝运行。";
        case DigestStatus::Unreadable:
            return "无法读取下载的安装程序，已拒绝运行。";
        case DigestStatus::CannotCompute:
            return "缺少校验安装程序所需的加密库，无法验证安装程序，已拒绝运行。";
    }
    return "无法验证安装程序，已拒绝运行。";
}

// Checks the downloaded file against the signed manifest and, only when it is the genuine
// installer of a newer version, makes it executable for its owner. Runs on a worker: the
// installer may be large. Empty when it may run, otherwise why not.
std::string CheckAndMarkExecutable(const std::string& file, const UpdateJob& job) {
    const SignatureCheck check =
        VerifyManifestSignature(job.manifest, job.manifestSignature, job.publicKeyBase64);
    if (check != SignatureCheck::Valid)
        return SignatureProblem(check);
    // Read again from the very bytes just verified: what the check at start read is not
    // what vouches.
    const std::optional<UpdateManifest> manifest = ParseUpdateManifest(job.manifest);
    if (!manifest)
        return kUnreadableManifest;
    if (std::string problem = UpdateOfferProblem(*manifest, job.running, job.fileUrl);
        !problem.empty())
        return problem;
    if (std::string problem = DigestProblem(Sha256OfFile(file), *manifest); !problem.empty())
        return problem;
    if (chmod(file.c_str(), S_IRWXU) != 0)
        return "无法将安装程序设为可执行。";
    return {};
}

}  // namespace

TQorUpdate::TQorUpdate(UpdateJob job, MainThread& main, WorkerRegistry& workers, QWidget* parent)
    : QDialog(parent),
      job_(std::move(job)),
      main_(main),
      workers_(workers),
      self_(std::make_shared<TQorUpdate*>(this)) {
    createControls();
    startDownload();
}

TQorUpdate::~TQorUpdate() {
    *self_ = nullptr;
}

void TQorUpdate::createControls() {
    // A dialog with a caption but no border icons: the download ends the window itself.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Velmo 升级"));
    setFixedSize(kClientWidth, kClientHeight);

    pnl1 = new QLabel(QStringLiteral("发现新版本，程序正在升级中..."), this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    QFont bold = pnl1->font();
    bold.setBold(true);
    pnl1->setFont(bold);
    pnl1->setAlignment(Qt::AlignCenter);
    pnl1->setWordWrap(true);
    pnl1->setGeometry(8, 6, kClientWidth - 16, 40);

    pb_update = new QProgressBar(this);
    pb_update->setObjectName(QStringLiteral("pb_update"));
    pb_update->setRange(0, 100);
    pb_update->setValue(0);
    pb_update->setGeometry(8, 52, kClientWidth - 16, 22);

    // Only after a failure: the window has no border icons to close it by.
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setGeometry(kClientWidth - 88, 52, 80, 26);
    btnClose->hide();
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
}

void TQorUpdate::startDownload() {
    const std::string folder = IncludeTrailingSlash(job_.dataFolder) + "update/";
    // EnsureFolder reports success even when creating failed; what counts is the folder.
    EnsureFolder(folder, true);
    if (!DirectoryExists(folder)) {
        fail(QStringLiteral("无法创建升级文件夹 %1，未能下载新版本。").arg(Q(folder)));
        return;
    }
    fileName_ = InstallerFileName(folder, std::chrono::system_clock::now());
    thread_ = std::make_unique<TFileDownLoadThread>(workers_, main_, job_.fileUrl, fileName_);
    thread_->OnProgress = [this](TFileDownLoadThread&, std::uint64_t p, std::uint64_t m) {
        OnProgress(p, m);
    };
    thread_->OnComplete = [this](TFileDownLoadThread&) { OnComplete(); };
    thread_->OnError = [this](TFileDownLoadThread&, const DownloadResult& r) { OnError(r); };
    if (!thread_->Resume())
        fail(QStringLiteral("播放器正在退出，未能下载新版本。"));
}

void TQorUpdate::OnProgress(std::uint64_t progress, std::uint64_t maximum) {
    if (const std::optional<int> percent = ProgressPercent(progress, maximum))
        pb_update->setValue(*percent);
}

void TQorUpdate::OnComplete() {
    stage_ = Stage::Verifying;
    pb_update->setValue(100);
    pnl1->setText(QStringLiteral("正在验证新版本的安装程序..."));
    auto self = self_;
    const auto id = workers_.start([self, file = fileName_, job = job_](std::stop_token) {
        const std::string problem = CheckAndMarkExecutable(file, job);
        return WorkerRegistry::Completion([self, problem] {
            if (*self)
                (*self)->startVerifiedInstaller(problem.empty(), problem);
        });
    });
    if (id == 0)
        fail(QStringLiteral("播放器正在退出，未能验证新版本。"));
}

void TQorUpdate::OnError(const DownloadResult& result) {
    fail(DownloadFailureText(result));
}

void TQorUpdate::startVerifiedInstaller(bool verified, const std::string& problem) {
    if (!verified) {
        fail(Q(problem) + QStringLiteral("\n播放器将继续运行。"));
        return;
    }
    std::optional<std::string> prefix = InstallPrefixOf(job_.executablePath);
    if (prefix && !UserCanWritePrefix(*prefix))
        prefix.reset();
    QStringList args;
    for (const std::string& arg : InstallerArguments(prefix))
        args << Q(arg);
    // Started directly with its arguments, no shell between: the path is never re-read.
    if (!QProcess::startDetached(Q(fileName_), args)) {
        fail(QStringLiteral("无法启动安装程序 %1。\n播放器将继续运行。").arg(Q(fileName_)));
        return;
    }
    stage_ = Stage::Started;
    accept();
}

void TQorUpdate::fail(const QString& text) {
    stage_ = Stage::Failed;
    pnl1->setText(text);
    // The bar keeps where the download stopped, beside the button that closes the window.
    pb_update->setGeometry(8, 52, kClientWidth - 104, 26);
    btnClose->show();
    btnClose->setFocus();
}

QString TQorUpdate::DownloadFailureText(const DownloadResult& result) {
    QString reason;
    switch (result.status) {
        case DownloadStatus::HttpError:
            reason = QStringLiteral("服务器回答 %1").arg(result.code);
            break;
        case DownloadStatus::FileError:
            reason = QStringLiteral("无法写入文件");
            break;
        case DownloadStatus::Cancelled:
            reason = QStringLiteral("已取消");
            break;
        case DownloadStatus::NetworkError:
        case DownloadStatus::Done:
            reason = QStringLiteral("网络连接中断");
            break;
    }
    return QStringLiteral("下载新版本失败（%1）。\n播放器将继续运行。").arg(reason);
}

}  // namespace velmo
