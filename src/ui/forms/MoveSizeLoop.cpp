/*
 * Drives a pointer-driven move or edge resize of the form. Begin records the press point and
 * starting rectangle, grabs the mouse and forms a leader's group. Track turns each pointer
 * position into a proposed rectangle, snaps it against a fresh snapshot of the form list, then
 * moves the form and any followers. End releases the mouse and the group. Every group change or
 * snap works on a snapshot whose entries line up by index with the listed forms, and tags the
 * snapping rules change are written back to those forms.
 */
#include "ui/forms/MoveSizeLoop.h"

#include "ui/forms/TDDForm.h"

namespace velmo {

namespace {

FormRect RectOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

std::vector<SnapForm> MoveSizeLoop::Snapshot(std::vector<ListedForm*>& listed,
                                             std::size_t& self) const {
    listed.clear();
    if (TDDFormList* list = form_.FormList())
        listed = list->Forms();
    // index starts one past the end; if the scan never finds the form, it is appended, so self
    // always names a valid entry and listed and the returned vector stay aligned.
    std::size_t index = listed.size();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (listed[i] == &form_)
            index = i;
    }
    if (index == listed.size())
        listed.push_back(&form_);
    self = index;
    std::vector<SnapForm> forms;
    for (ListedForm* f : listed) {
        QWidget* w = f->FormWidget();
        forms.push_back({RectOf(w->frameGeometry()), f->Tag(), w->isVisible(), f->Borderless()});
    }
    return forms;
}

void MoveSizeLoop::WriteTagsBack(const std::vector<SnapForm>& forms,
                                 const std::vector<ListedForm*>& listed) {
    for (std::size_t i = 0; i < forms.size(); ++i) {
        // Only changed tags are set, so forms whose tag the rules left alone get no SetTag call.
        if (listed[i]->Tag() != forms[i].tag)
            listed[i]->SetTag(forms[i].tag);
    }
}

void MoveSizeLoop::FormGroupIfLeader() {
    form_.SetGroupMoving(true);
    std::vector<ListedForm*> listed;
    std::size_t self = 0;
    std::vector<SnapForm> forms = Snapshot(listed, self);
    FormGroup(forms, self);
    WriteTagsBack(forms, listed);
}

void MoveSizeLoop::ReleaseGroupOf() {
    form_.SetGroupMoving(false);
    std::vector<ListedForm*> listed;
    std::size_t self = 0;
    std::vector<SnapForm> forms = Snapshot(listed, self);
    ReleaseGroup(forms, self);
    WriteTagsBack(forms, listed);
}

void MoveSizeLoop::Begin(EdgeZone zone, QPoint globalPos) {
    running_ = true;
    zone_ = zone;
    pressGlobal_ = globalPos;
    // start_ stays fixed for the whole loop and every Track measures from it and the press point,
    // so small errors from earlier moves do not add up.
    start_ = RectOf(form_.frameGeometry());
    form_.grabMouse();
    if (form_.Tag() == kTagLeader)
        FormGroupIfLeader();
}

void MoveSizeLoop::Track(QPoint globalPos, Qt::KeyboardModifiers modifiers) {
    if (!running_)
        return;
    // Example: press at (100, 50), pointer now at (130, 40), so delta is (30, -10). A move
    // proposes start_ shifted by that; a resize hands it to ResizedRect with the limits.
    const QPoint delta = globalPos - pressGlobal_;
    const SizeLimits limits = form_.SizeLimitsNow();
    const FormRect proposal =
        zone_ == EdgeZone::None
            ? FormRect{start_.left + delta.x(), start_.top + delta.y(), start_.width, start_.height}
            : ResizedRect(start_, zone_, delta.x(), delta.y(), limits);

    std::vector<ListedForm*> listed;
    std::size_t self = 0;
    // A fresh snapshot on every pointer move picks up forms shown, hidden, moved or retagged since
    // the last event.
    std::vector<SnapForm> forms = Snapshot(listed, self);
    SnapRequest request;
    request.x = proposal.left;
    request.y = proposal.top;
    request.cx = proposal.width;
    request.cy = proposal.height;
    request.workArea = RectOf(form_.WorkArea());
    request.snapBuffer = form_.SnapBuffer();
    request.shift = modifiers.testFlag(Qt::ShiftModifier);
    request.normalState = form_.InNormalState();
    request.groupMoving = form_.GroupMoving();
    const SnapOutcome outcome = SnapPosition(forms, self, request);
    // The group is released before anything moves, so this move carries no followers for a
    // released group.
    if (outcome.releaseGroup)
        ReleaseGroupOf();

    if (zone_ == EdgeZone::None) {
        form_.move(outcome.x, outcome.y);
    } else {
        const FormRect r = SnappedResize(proposal, outcome.x, outcome.y, zone_, limits);
        form_.setGeometry(r.left, r.top, r.width, r.height);
    }
    // Follower indices refer to the snapshot taken above, which matches listed entry by entry.
    for (const FollowerMove& m : outcome.followers)
        listed[m.index]->FormWidget()->move(m.left, m.top);
}

void MoveSizeLoop::End() {
    if (!running_)
        return;
    running_ = false;
    form_.releaseMouse();
    // Runs even when no group was formed: it clears the moving flag and lets the rules release
    // whatever group there is.
    ReleaseGroupOf();
}

}  // namespace velmo
