/*
 * Snaps a window being dragged to work-area edges and to other borderless forms, and moves glued
 * groups together. SnapPosition snaps the proposed top-left to the work area first and then to
 * each other visible borderless form in list order. Each snap starts from the position the
 * previous one produced. When a leader moves, its followers are not snapped to but are shifted by
 * the leader's final offset. FormGroup sets the follower tags from chains of touching forms, and
 * ReleaseGroup turns them back into ordinary ones.
 */
#include "core/skin/WindowSnapping.h"

#include <cstdlib>

namespace velmo {

namespace {

// The distance test is inclusive: a gap equal to the buffer still snaps.
bool Near(int a, int b, int s) {
    return std::abs(a - b) <= s;
}

bool Touches(const SnapForm& a, const SnapForm& b) {
    return a.tag != kTagExcluded && b.tag != kTagExcluded && FormsTouch(a.rect, b.rect);
}

// When both edges of an axis are near, the left or top edge wins.
void SnapToWorkArea(int& x, int& y, int cx, int cy, const FormRect& wa, int s) {
    if (Near(x, wa.left, s))
        x = wa.left;
    else if (Near(x + cx, wa.right(), s))
        x = wa.right() - cx;
    if (Near(y, wa.top, s))
        y = wa.top;
    else if (Near(y + cy, wa.bottom(), s))
        y = wa.bottom() - cy;
}

void SnapToForm(int& x, int& y, int cx, int cy, const FormRect& f, int s) {
    const int L = f.left, T = f.top, W = f.width, H = f.height;
    // Side by side.
    const bool overlapsVertically = y + cy >= T && T + H >= y;
    if (Near(x + cx, L, s) && overlapsVertically)
        x = L - cx;
    else if (Near(x, L + W, s) && overlapsVertically)
        x = L + W;
    // Stacked.
    const bool overlapsHorizontally = x + cx >= L && L + W >= x;
    if (Near(y + cy, T, s) && overlapsHorizontally)
        y = T - cy;
    else if (Near(y, T + H, s) && overlapsHorizontally)
        y = T + H;
    // Stacked forms line up their left or right edges.
    const bool stacked = T == y + cy || T + H == y;
    if (Near(x, L, s) && stacked)
        x = L;
    else if (Near(x + cx, L + W, s) && stacked)
        x = L + W - cx;
    // Forms side by side line up their top or bottom edges.
    const bool sideBySide = L == x + cx || L + W == x;
    if (Near(y, T, s) && sideBySide)
        y = T;
    else if (Near(y + cy, T + H, s) && sideBySide)
        y = T + H - cy;
}

}  // namespace

bool FormsTouch(const FormRect& a, const FormRect& b) {
    // `a.left - b.width == b.left` means b's right edge meets a's left edge.
    const bool sideBySide = (a.left - b.width == b.left || a.left + a.width == b.left) &&
                            b.top <= a.top + a.height && b.top + b.height >= a.top;
    const bool stacked = (a.top - b.height == b.top || a.top + a.height == b.top) &&
                         b.left <= a.left + a.width && b.left + b.width >= a.left;
    return sideBySide || stacked;
}

void FormGroup(std::vector<SnapForm>& forms, std::size_t leader) {
    if (leader >= forms.size() || forms[leader].tag != kTagLeader)
        return;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (i != leader && forms[i].visible && Touches(forms[i], forms[leader]))
            forms[i].tag = kTagFollower;
    }
    // A form marked here is visited in turn only when it comes later in the list.
    for (std::size_t g = 0; g < forms.size(); ++g) {
        if (forms[g].tag != kTagFollower)
            continue;
        for (std::size_t i = 0; i < forms.size(); ++i) {
            SnapForm& f = forms[i];
            const bool free = f.tag != kTagLeader && f.tag != kTagFollower && f.tag != kTagExcluded;
            if (i != leader && f.visible && free && Touches(f, forms[g]))
                f.tag = kTagFollower;
        }
    }
}

void ReleaseGroup(std::vector<SnapForm>& forms, std::size_t self) {
    if (self >= forms.size() || forms[self].tag != kTagLeader)
        return;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        // Hidden followers keep their tag.
        if (i != self && forms[i].visible && forms[i].tag == kTagFollower)
            forms[i].tag = kTagOrdinary;
    }
}

SnapOutcome SnapPosition(const std::vector<SnapForm>& forms, std::size_t self,
                         const SnapRequest& r) {
    SnapOutcome out{r.x, r.y, false, {}};
    // at() throws std::out_of_range when `self` is not a valid index.
    const SnapForm& me = forms.at(self);
    // Followers move only with their leader and excluded forms never snap; both, and windows not
    // in normal state, keep the requested position.
    if (!r.normalState || me.tag == kTagFollower || me.tag == kTagExcluded)
        return out;
    // Holding shift turns snapping off. If the group was moving, it also asks the caller to
    // release the group.
    if (r.shift) {
        out.releaseGroup = r.groupMoving;
        return out;
    }
    const int s = r.snapBuffer;
    SnapToWorkArea(out.x, out.y, r.cx, r.cy, r.workArea, s);
    std::vector<std::size_t> followers;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const SnapForm& f = forms[i];
        if (i == self || !f.visible || !f.borderless)
            continue;
        // A leader does not snap to its own followers; it collects them to be moved by the same
        // offset.
        if (me.tag == kTagLeader && f.tag == kTagFollower)
            followers.push_back(i);
        else if (f.tag != kTagExcluded)
            SnapToForm(out.x, out.y, r.cx, r.cy, f.rect, s);
    }
    // The offset is measured from the form's current rectangle to the snapped position, so the
    // followers keep their places relative to the leader.
    const int dx = out.x - me.rect.left;
    const int dy = out.y - me.rect.top;
    for (std::size_t i : followers)
        out.followers.push_back({i, forms[i].rect.left + dx, forms[i].rect.top + dy});
    return out;
}

}  // namespace velmo
