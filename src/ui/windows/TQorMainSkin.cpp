// The main window's skin: the skin loaded at start (the other windows' part after the
// first paint) and by the skin menu, the fall-back to another installed skin when the
// chosen one cannot dress the windows, and the size the user gave the window, kept
// across a switch.

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/base/Trace.h"
#include "core/skin/SkinAttributes.h"
#include "core/skin/SkinFallback.h"
#include "core/skin/SkinImagePrefetch.h"
#include "ui/skin/StagedSkin.h"
#include "ui/skin/TDDSkin.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

namespace velmo {

namespace {

// How long a step of the skin took, for the trace: on a busy machine the main thread's
// processor time says more than the clock.
class StepTime {
  public:
    StepTime() : wall_(std::chrono::steady_clock::now()), cpu_(ThreadCpuMs()) {}
    std::string Text() const {
        const std::chrono::duration<double, std::milli> wall =
            std::chrono::steady_clock::now() - wall_;
        char text[64];
        std::snprintf(text, sizeof text, "%.1f ms (processor %.1f ms)", wall.count(),
                      ThreadCpuMs() - cpu_);
        return text;
    }

  private:
    static double ThreadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

}  // namespace

void TQorMain::LoadChosenSkin() {
    // Every window is dressed now: what a start left waiting would undo it.
    startSkin_->Drop();
    LoadChosenSkinWith(
        [this](const std::string& file) { return skin_->LoadSkinReporting(file, SkinWindows()); });
}

void TQorMain::LoadStartupSkin() {
    skinChosenAtStart_ = values_.SkinName;
    const StepTime step;
    LoadChosenSkinWith([this](const std::string& file) {
        return startSkin_->DressMain(*skin_, file, SkinWindows(), startImages_.get());
    });
    // What the worker decoded for a skin that was not used goes, and so does the rest.
    if (startImages_)
        startImages_->Close();
    startImages_.reset();
    Trace("skin", "main window dressed in " + step.Text());
    // Queued ahead of the rest of start-up, which may show the lyric window at once.
    AfterFirstPaint([this] { DressOtherWindows(); });
}

void TQorMain::DressOtherWindows() {
    if (!startSkin_->Pending())
        return;
    const StepTime step;
    const std::string failure = startSkin_->DressOthers(*skin_);
    Trace("skin", "other windows dressed in " + step.Text());
    if (failure.empty())
        return;
    Trace("skin", values_.SkinName + ": " + failure);
    // As when the whole skin fails at start: every window falls back from the choice.
    values_.SkinName = skinChosenAtStart_;
    LoadChosenSkin();
}

void TQorMain::LoadChosenSkinWith(const std::function<std::string(const std::string&)>& load) {
    const std::string chosen = values_.SkinName;
    std::string used;
    for (const std::string& name :
         SkinFallbackOrder(chosen, InstalledSkinNames(values_.ProgramFolder))) {
        values_.SkinName = name;
        const std::string failure = load(values_.SkinFolder() + "skin.xml");
        if (failure.empty()) {
            used = name;
            break;
        }
        Trace("skin", name + ": " + failure);
    }
    // With no skin at all the choice stays as it was, for the next start to try again.
    values_.SkinName = used.empty() ? chosen : used;
    CheckSkinItem(values_.SkinName);
    const std::string notice = SkinFallbackNotice(chosen, used);
    if (!notice.empty()) {
        lbl_stack->setText(QString::fromStdString(notice));
        // A long skin name may not fit the status line; the tip shows it all.
        lbl_stack->setToolTip(QString::fromStdString(notice));
    }
}

void TQorMain::CheckSkinItem(const std::string& name) {
    for (QAction* item : pmm_skin->actions())
        if (item->isCheckable())
            item->setChecked(item->data().toString().toStdString() == name);
}

void TQorMain::mSkinClick(QAction* item) {
    item->setChecked(true);
    const QSize userSize = size();
    // The windows vanish while they are rebuilt, and always come back.
    std::vector<QWidget*> shown;
    for (ListedForm* f : forms_.Forms()) {
        if (f->FormWidget()->isVisible() && !f->FormWidget()->isMinimized()) {
            shown.push_back(f->FormWidget());
            f->FormWidget()->showMinimized();
        }
    }
    values_.SkinName = item->data().toString().toStdString();
    LoadChosenSkin();
    // The skin placed its controls for its own size; the window then goes back to the
    // user's size as far as the new limits allow, and the controls follow their anchors.
    SetClientWidth(userSize.width());
    SetClientHeight(userSize.height());
    if (share_->isVisible()) {
        share_->hide();
        share_->show();
    }
    update();
    for (QWidget* w : shown)
        w->showNormal();
}

}  // namespace velmo
