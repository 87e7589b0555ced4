/*
 * Builds the dialog's controls once and wires the two buttons and the list's double click to
 * toggling handlers. Each handler either starts a worker through a lyric-thread helper or asks the
 * running one to stop. A nonzero searchId_ or downloadId_ means a worker is running, and the
 * worker's completion callback sets it back to 0 and restores the button caption. The callbacks
 * capture a QPointer to the dialog and return at once if it has been destroyed, so a late
 * completion never touches freed widgets.
 */
#include "ui/lyrics/TQorSlrc.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "core/lyricservice/LyricThreads.h"

namespace velmo {

namespace {

// Heights of the top strip (edits and buttons) and of the status line; the list fills the rest:
// 216 - 73 - 20 = 123 rows tall.
constexpr int kPanelHeight = 73;
constexpr int kStateHeight = 20;

// Button captions; each button's caption is swapped between its start and stop text to show
// whether its worker runs.
const char kSearch[] = "搜索";
const char kStop[] = "停止";
const char kDownload[] = "下载歌词";
const char kStopDownload[] = "停止下载";

// Checks run in order: a stopped search wins even with rows; rows win over failures; a failure is
// reported only when nothing was found; with no failure and no answer, no service replied at all.
QString ListingText(const ListingEnd& end) {
    if (end.stopped)
        return QString("已停止，列出 %1 条结果").arg(end.rows);
    if (end.rows > 0)
        return QString("找到 %1 条歌词").arg(end.rows);
    if (end.report.failed > 0)
        return "搜索失败：无法连接歌词服务，请检查网络后重试";
    if (end.report.answered == 0)
        return "没有可用的歌词服务（在线歌词未开启）";
    return "没有找到歌词";
}

}  // namespace

TQorSlrc::TQorSlrc(WorkerRegistry& workers, MainThread& main, std::shared_ptr<LyricService> service,
                   QWidget* parent)
    : QDialog(parent), workers_(workers), main_(main), service_(std::move(service)) {
    setWindowTitle("歌词搜索");
    // A dialog border with only the system menu: no help button, no resizing.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    CreateControls();
}

// An id of 0 means nothing runs, so only running workers are asked to stop; the destructor does
// not wait for them.
TQorSlrc::~TQorSlrc() {
    // The workers finish on their own; their completions see the dialog gone and do nothing.
    if (searchId_)
        workers_.requestStop(searchId_);
    if (downloadId_)
        workers_.requestStop(downloadId_);
}

void TQorSlrc::CreateControls() {
    pnl_1 = new QWidget(this);
    pnl_1->setGeometry(0, 0, kClientWidth, kPanelHeight);
    lbl_1 = new QLabel("歌曲名：", pnl_1);
    lbl_1->move(24, 12);
    lbl_2 = new QLabel("歌手：", pnl_1);
    lbl_2->move(36, 44);
    edt_Title = new QLineEdit(pnl_1);
    edt_Title->setGeometry(80, 8, 209, 20);
    edt_Singer = new QLineEdit(pnl_1);
    edt_Singer->setGeometry(80, 40, 209, 20);
    btn_S = new QPushButton(kSearch, pnl_1);
    btn_S->setGeometry(320, 5, 75, 21);
    // Default button, so Enter in either edit field starts a search; the download button is kept
    // from becoming default when it has focus.
    btn_S->setDefault(true);
    btn_down = new QPushButton(kDownload, pnl_1);
    btn_down->setGeometry(320, 38, 75, 21);
    btn_down->setAutoDefault(false);

    lv_1 = new QTreeWidget(this);
    // The list sits under the top strip and above the status line, spanning the full client width.
    lv_1->setGeometry(0, kPanelHeight, kClientWidth, kClientHeight - kPanelHeight - kStateHeight);
    lv_1->setRootIsDecorated(false);
    lv_1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv_1->setSelectionMode(QAbstractItemView::SingleSelection);
    lv_1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv_1->viewport()->setCursor(Qt::PointingHandCursor);
    lv_1->setHeaderLabels({"", "歌曲名", "歌手", "专辑"});
    lv_1->setColumnWidth(0, 30);
    lv_1->setColumnWidth(1, 150);
    lv_1->setColumnWidth(2, 100);
    lv_1->header()->setStretchLastSection(true);
    // Odd rows light grey, even rows white.
    lv_1->setAlternatingRowColors(true);
    QPalette palette = lv_1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(235, 235, 235));
    lv_1->setPalette(palette);

    lbl_state = new QLabel(this);
    lbl_state->setGeometry(6, kClientHeight - kStateHeight, kClientWidth - 12, kStateHeight);

    connect(btn_S, &QPushButton::clicked, this, [this] { btn_SClick(); });
    connect(btn_down, &QPushButton::clicked, this, [this] { btn_downClick(); });
    // Goes through btn_downClick, so a double click while a download runs stops it instead of
    // starting another.
    connect(lv_1, &QTreeWidget::itemDoubleClicked, this, [this] { btn_downClick(); });
}

QString TQorSlrc::StatusText() const {
    // The label's text may be elided, so the whole text is read back from the tooltip that
    // ShowState sets beside it.
    return lbl_state->toolTip();
}

void TQorSlrc::ShowState(const QString& text) {
    // One line at the foot of the dialog: a long file name is elided there and shown
    // whole in the tooltip.
    const QFontMetrics metrics(lbl_state->font());
    // Middle elision keeps both the start and the end of the text within the label's width.
    lbl_state->setText(metrics.elidedText(text, Qt::ElideMiddle, lbl_state->width()));
    lbl_state->setToolTip(text);
}

void TQorSlrc::btn_SClick() {
    // A second click only asks the worker to stop; the caption returns to the search text in the
    // done callback, not here.
    if (Searching()) {
        workers_.requestStop(searchId_);
        return;
    }
    StartSearch();
}

void TQorSlrc::StartSearch() {
    if (BeforeSearch)
        BeforeSearch();
    btn_S->setText(kStop);
    lv_1->clear();
    ShowState("正在搜索……");
    // The QPointer becomes null when the dialog is destroyed; both callbacks check it before using
    // any member.
    QPointer<TQorSlrc> self(this);
    auto addRow = [self](int index, const LyricResult& r) {
        if (!self)
            return;
        auto* row = new QTreeWidgetItem(self->lv_1);
        // The worker's index is zero-based; column 0 shows it one-based.
        row->setText(0, QString::number(index + 1));
        row->setText(1, QString::fromStdString(r.title + " "));
        row->setText(2, QString::fromStdString(r.singer + " "));
        row->setText(3, QString::fromStdString(r.album + " "));
    };
    auto done = [self](const ListingEnd& end) {
        if (!self)
            return;
        // Cleared first, so Searching() is false by the time the status text is shown.
        self->searchId_ = 0;
        self->btn_S->setText(kSearch);
        self->ShowState(ListingText(end));
    };
    searchId_ = TLrcListThread::Start(workers_, main_, service_, edt_Title->text().toStdString(),
                                      edt_Singer->text().toStdString(), "", addRow, done);
    if (!searchId_)
        btn_S->setText(kSearch);  // shutting down
}

void TQorSlrc::btn_downClick() {
    if (Downloading()) {
        workers_.requestStop(downloadId_);
        return;
    }
    StartDownload();
}

void TQorSlrc::StartDownload() {
    QTreeWidgetItem* selected = lv_1->currentItem();
    // A current item that is not selected counts as no choice: nothing starts and the status line
    // is left as it was.
    if (!selected || !selected->isSelected())
        return;
    // The row's position in the list is what the download worker receives as the result's index.
    const int index = lv_1->indexOfTopLevelItem(selected);
    btn_down->setText(kStopDownload);
    ShowState("正在下载歌词……");
    QPointer<TQorSlrc> self(this);
    downloadId_ =
        TGetLrcTextThread::Start(workers_, service_, index, [self](const SourceLyric& lyric) {
            if (!self)
                return;
            self->downloadId_ = 0;
            self->btn_down->setText(kDownload);
            // The status line changes only when OnDownloaded is set, and then it shows the text
            // OnDownloaded returns.
            if (self->OnDownloaded)
                self->ShowState(QString::fromStdString(self->OnDownloaded(lyric)));
        });
    // The helper returned 0 and started nothing, so the caption goes back to the download text.
    if (!downloadId_)
        btn_down->setText(kDownload);
}

}  // namespace velmo
