#include "ui/windows/TQorShare.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/base/Trace.h"
#include "core/gfx/Color32.h"
#include "core/net/RequestThreads.h"
#include "core/net/UrlCodec.h"
#include "core/online/ServerAddress.h"
#include "ui/controls/TDDButton.h"
#include "ui/forms/TPanel.h"
#include "ui/share/ShareBrowser.h"
#include "ui/share/ShareLinkGate.h"
#include "ui/share/ShareLinkRules.h"
#include "ui/share/ShareResultList.h"
#include "ui/share/ShareResultModel.h"
#include "ui/share/ShareSearchFlow.h"

namespace velmo {

namespace {

// Hit reports are counts, not worth a thread each while the server is slow to answer.
constexpr int kMaxHitsInFlight = 4;

}  // namespace

TQorShare::TQorShare()
    : TSkinnedWindow(kDesignWidth, kDesignHeight),
      results_(std::make_unique<ShareResultModel>()),
      search_(std::make_unique<ShareSearchFlow>(*results_)),
      gate_(std::make_unique<ShareLinkGate>()) {
    setObjectName("Velmo SHARE");
    setWindowTitle("Velmo - 分享平台");
    CreateButtons();
    CreatePageArea();
    ConnectButtons();
    ConnectSearch();
}

TQorShare::~TQorShare() = default;

void TQorShare::CreateButtons() {
    for (TDDButton** b : {&btn_back, &btn_forward, &btn_refresh, &btn_min, &btn_max, &btn_close,
                          &btn_Search, &btn_Previous, &btn_Next}) {
        *b = new TDDButton(this);
        (*b)->setCursor(Qt::PointingHandCursor);
    }
    edt_search = new QLineEdit(this);
    edt_search->setFrame(false);
    edt_search->setGeometry(160, 40, 121, 20);
    edt_search->setText(kSearchPlaceholder);
    edt_search->installEventFilter(this);
}

// The skin places pnl_psvs; inside it the browser fills what the list under the
// splitter leaves. The list is 0 pixels high until the first search.
void TQorShare::CreatePageArea() {
    pnl_psvs = new TPanel(this);
    auto* box = new QVBoxLayout(pnl_psvs);
    box->setContentsMargins(0, 0, 0, 0);
    spl1 = new QSplitter(Qt::Vertical, pnl_psvs);
    spl1->setObjectName("spl1");
    spl1->setHandleWidth(kSplitterWidth);
    spl1->setChildrenCollapsible(true);
    Minweb = new ShareBrowser(spl1);
    dvt1 = new ShareResultList(results_.get(), spl1);
    spl1->addWidget(Minweb);
    spl1->addWidget(dvt1);
    spl1->setStretchFactor(0, 1);
    spl1->setStretchFactor(1, 0);
    spl1->setSizes({kDesignHeight, 0});
    box->addWidget(spl1);
    Minweb->OnBeforeNavigate = [this](const PageNavigation& navigation) {
        return MinWebBeforeNavigate2(navigation);
    };
}

void TQorShare::ConnectButtons() {
    // The page buttons act only on a browser the user can see.
    btn_back->OnClick = [this](QWidget*) {
        if (Minweb->isVisible())
            Minweb->Back();
    };
    btn_forward->OnClick = [this](QWidget*) {
        if (Minweb->isVisible())
            Minweb->Forward();
    };
    btn_refresh->OnClick = [this](QWidget*) {
        if (Minweb->isVisible())
            Minweb->Reload();
    };
    btn_min->OnClick = [this](QWidget*) { showMinimized(); };
    btn_max->OnClick = [this](QWidget*) { ToggleMaximized(); };
    btn_close->OnClick = [this](QWidget*) { close(); };
    btn_Search->OnClick = [this](QWidget*) { btn_SearchClick(); };
    btn_Previous->OnClick = [this](QWidget*) { btn_PreviousClick(); };
    btn_Next->OnClick = [this](QWidget*) { btn_NextClick(); };
}

void TQorShare::ConnectSearch() {
    connect(edt_search, &QLineEdit::returnPressed, this, [this] { btn_SearchClick(); });
    connect(dvt1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { dvt1ColumnClick(index); });
    search_->SetPagingEnabled = [this](bool enabled) {
        btn_Previous->setEnabled(enabled);
        btn_Next->setEnabled(enabled);
    };
    search_->RevealList = [this] { RevealList(); };
    search_->AddSong = [this](const OnlineSong& song, bool play) {
        if (AddSong)
            AddSong(song, play);
    };
    search_->Tell = [this](const std::string& text) { Tell(text); };
}

void TQorShare::SetOnlineServices(WorkerRegistry& workers, MainThread& main,
                                  std::shared_ptr<MusicSearch> search, std::string serverHost) {
    workers_ = &workers;
    serverHost_ = std::move(serverHost);
    gate_->SetServerHost(serverHost_);
    search_->SetServices(workers, main, std::move(search));
}

void TQorShare::OpenStartPage(const std::string& url) {
    Trace("ShareStartPage", url);
    Minweb->Navigate(url);
}

// The search always uses the box's text as it stands, the placeholder included.
void TQorShare::btn_SearchClick() {
    search_->SearchClick(edt_search->text().toStdString());
}

void TQorShare::btn_PreviousClick() {
    search_->PreviousClick(edt_search->text().toStdString());
}

void TQorShare::btn_NextClick() {
    search_->NextClick(edt_search->text().toStdString());
}

void TQorShare::dvt1ColumnClick(const QModelIndex& index) {
    search_->CellClick(index);
}

bool TQorShare::MinWebBeforeNavigate2(const PageNavigation& navigation) {
    const ShareNavigation route = RouteShareNavigation(navigation.url);
    if (route.action == ShareNavigationAction::Navigate)
        return false;
    if (route.action != ShareNavigationAction::Ignore) {
        const ShareLinkGate::Verdict verdict =
            gate_->Judge(route, navigation, ShareLinkGate::Clock::now());
        if (!verdict.notice.empty())
            Tell(verdict.notice);
        if (!verdict.obey) {
            Trace("ShareLinkRefused", route.link);
            return true;
        }
    }
    switch (route.action) {
        case ShareNavigationAction::Navigate:
            return false;
        case ShareNavigationAction::Search:
            edt_search->setText(QString::fromStdString(route.keyword));
            btn_SearchClick();
            break;
        case ShareNavigationAction::Add:
        case ShareNavigationAction::Play:
            SongLinkClicked(route.link);
            break;
        case ShareNavigationAction::Ignore:
            break;
    }
    return true;
}

// The link handler adds the song (and plays it for "PL"); the playlist is saved at once
// and the server counts the hit.
void TQorShare::SongLinkClicked(const std::string& link) {
    if (!HandleLink)
        return;
    const std::string id = HandleLink(link);
    if (SavePlaylist)
        SavePlaylist();
    ReportHit(id);
}

void TQorShare::ReportHit(const std::string& id) {
    if (!workers_ || serverHost_.empty() || *hitsInFlight_ >= kMaxHitsInFlight)
        return;
    // The id comes from a web page: encoded, it cannot add to or end the query.
    const WorkerRegistry::Id started =
        TGetThr::Start(*workers_, ServerUrl(serverHost_, "/mpost/hot.asp?id=" + UrlEncode(id)),
                       [inFlight = hitsInFlight_](const HttpReply&) { --*inFlight; });
    if (started != 0)
        ++*hitsInFlight_;
}

void TQorShare::RevealList() {
    QList<int> sizes = spl1->sizes();
    if (sizes.size() != 2 || sizes[1] != 0)
        return;
    const int total = sizes[0] + sizes[1];
    spl1->setSizes({std::max(total - kListHeight, 0), kListHeight});
}

// A maximised share window leaves the taskbar in view: its height is held to the
// screen's work area first.
void TQorShare::ToggleMaximized() {
    if (isMinimized())
        return;
    if (isMaximized()) {
        showNormal();
        return;
    }
    if (QScreen* s = screen())
        setMaximumHeight(s->availableGeometry().height());
    showMaximized();
}

void TQorShare::Tell(const std::string& text) {
    Trace("ShareTell", text);
    if (ShowStatus) {
        ShowStatus(text);
        return;
    }
    if (isVisible())
        QToolTip::showText(dvt1->mapToGlobal(QPoint(8, 8)), QString::fromStdString(text), dvt1);
}

void TQorShare::showEvent(QShowEvent* event) {
    // The web engine starts with the first showing, not with the program.
    Minweb->Create();
    dvt1->SetBackground(QColor::fromRgb(ColorToColor32(pnl_psvs->Color())));
    // The page has the keyboard at first: the search box keeps its placeholder until the
    // user enters it.
    if (!focusWidget() || focusWidget() == edt_search)
        Minweb->setFocus();
    TSkinnedWindow::showEvent(event);
}

void TQorShare::closeEvent(QCloseEvent* event) {
    event->accept();
    hide();
    if (OnClosed)
        OnClosed();
}

// The search box's placeholder goes when the user enters the box and comes back when
// the user leaves it blank.
bool TQorShare::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edt_search) {
        if (event->type() == QEvent::FocusIn && edt_search->text() == kSearchPlaceholder)
            edt_search->clear();
        else if (event->type() == QEvent::FocusOut && edt_search->text().trimmed().isEmpty())
            edt_search->setText(kSearchPlaceholder);
    }
    return TSkinnedWindow::eventFilter(watched, event);
}

}  // namespace velmo
