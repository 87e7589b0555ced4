#pragma once
// The lyric search dialog: the user searches the lyric service by title and singer, sees
// the hits in a list and downloads one. Search and download each toggle between start and
// stop; closing the dialog stops its workers, and whatever they still hand back is
// dropped, so nothing refers to the dialog once it is gone.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "core/base/Workers.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace velmo {

class LyricService;
class MainThread;
struct SourceLyric;

class TQorSlrc : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 410;
    static constexpr int kClientHeight = 216;

    TQorSlrc(WorkerRegistry& workers, MainThread& main, std::shared_ptr<LyricService> service,
             QWidget* parent = nullptr);
    ~TQorSlrc() override;

    // The download-finished steps of the window that opened the dialog (show and save the
    // lyric); the text it answers is shown on the dialog's status line.
    std::function<std::string(const SourceLyric& lyric)> OnDownloaded;
    // Asked before each search: lets the owner bring the service's view of the network up
    // to date.
    std::function<void()> BeforeSearch;

    void btn_SClick();
    void btn_downClick();
    bool Searching() const { return searchId_ != 0; }
    bool Downloading() const { return downloadId_ != 0; }
    // The whole text of the status line.
    QString StatusText() const;

    QWidget* pnl_1 = nullptr;
    QLabel* lbl_1 = nullptr;
    QLabel* lbl_2 = nullptr;
    QLineEdit* edt_Title = nullptr;
    QLineEdit* edt_Singer = nullptr;
    QPushButton* btn_S = nullptr;
    QPushButton* btn_down = nullptr;
    QTreeWidget* lv_1 = nullptr;
    QLabel* lbl_state = nullptr;

  private:
    void CreateControls();
    void StartSearch();
    void StartDownload();
    void ShowState(const QString& text);

    WorkerRegistry& workers_;
    MainThread& main_;
    std::shared_ptr<LyricService> service_;
    WorkerRegistry::Id searchId_ = 0;
    WorkerRegistry::Id downloadId_ = 0;
};

}  // namespace velmo
