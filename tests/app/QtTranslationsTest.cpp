// Qt's own dialogs speak Chinese like the rest of the player: the buttons of the
// confirmation box and of the file dialog.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/QtTranslations.h"
#include "app/TestApp.h"

using namespace velmo;

TEST(QtTranslations, ConfirmationBoxAndFileDialogAreChinese) {
    QApplication& app = test::TestApp();
    ASSERT_TRUE(InstallQtChineseTranslations(app, QCoreApplication::applicationDirPath()))
        << "Qt's Chinese catalogue is missing (qt6-translations-l10n)";

    // The box the playlist's delete and clear commands ask with.
    QMessageBox box(QMessageBox::Question, "提示", "确定要清空播放列表吗？",
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "确定");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "取消");

    QFileDialog dialog(nullptr, "打开");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    QStringList texts;
    for (const QAbstractButton* b : dialog.findChild<QDialogButtonBox*>()->buttons())
        texts << b->text();
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        texts << l->text();
    const QString all = texts.join('|');
    EXPECT_TRUE(all.contains("打开")) << all.toStdString();
    EXPECT_TRUE(all.contains("取消")) << all.toStdString();
    for (const char* english : {"Open", "Cancel", "Look in", "File name"})
        EXPECT_FALSE(all.contains(english)) << english << " in " << all.toStdString();
}
