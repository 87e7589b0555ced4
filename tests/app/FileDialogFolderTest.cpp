// The open-files dialog of the player starts in the music folder, then where the user
// last added from (never in the process's working folder).

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "app/TestApp.h"
#include "core/base/Workers.h"
#include "support/TempDir.h"
#include "support/ToneWav.h"
#include "ui/base/QtMainThread.h"
#include "ui/windows/TQorMain.h"

using namespace velmo;

namespace {

// Answers the next file dialog: notes the folder it shows, then picks `file` (or
// cancels when it is empty). The pick is repeated until the dialog closes: while the
// dialog's folder model is still loading on its own thread, a selection can be replaced
// by the loaded folder and the accept ignored.
void AnswerNextFileDialog(QStringList& shownFolders, const QString& file) {
    auto* poll = new QTimer;
    struct Answer {
        bool seen = false;
        QPointer<QFileDialog> dialog;
    };
    auto answer = std::make_shared<Answer>();
    QObject::connect(poll, &QTimer::timeout, [poll, answer, &shownFolders, file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!answer->seen) {
            if (!dialog)
                return;
            answer->seen = true;
            answer->dialog = dialog;
            shownFolders << dialog->directory().absolutePath();
        } else if (!dialog || dialog != answer->dialog.data()) {
            poll->stop();
            poll->deleteLater();
            return;
        }
        if (file.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(file);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    poll->start(20);
}

}  // namespace

TEST(FileDialog, OpensInTheMusicFolderThenWhereTheUserLastAddedFrom) {
    test::TestApp();
    test::TempDir dir;
    ::setenv("VELMO_DATA_DIR", dir.file("data").c_str(), 1);
    dir.write("elsewhere/a.wav", test::ToneWav(0.2));
    QtMainThread main;
    WorkerRegistry workers(main);
    QStringList shown;
    {
        MainWindowContext context;
        context.mainThread = &main;
        context.workers = &workers;
        context.executablePath = VELMO_BINARY;
        context.documentsFolder = dir.file("docs");
        TQorMain window(context);
        window.show();
        AnswerNextFileDialog(shown, QString::fromStdString(dir.file("elsewhere/a.wav")));
        window.lbl_openClick();
        AnswerNextFileDialog(shown, {});
        window.lbl_openClick();
        window.close();
        workers.shutdown();
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QDir(QString::fromStdString(dir.file("data/music"))).absolutePath());
    EXPECT_EQ(shown[1], QDir(QString::fromStdString(dir.file("elsewhere"))).absolutePath());
}
