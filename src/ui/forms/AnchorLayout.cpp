/*
 * Lays out child widgets by their anchors: each setter records the child's geometry against the
 * container's present size with RecordAxis, and Apply turns each record back into a geometry for
 * the container's new size with PlaceAxis, one axis at a time.
 */
#include "ui/forms/AnchorLayout.h"

#include <algorithm>

namespace velmo {

// Drops entries whose widget was destroyed, then returns the child's entry, adding one with the
// default anchors; the reference holds until the next call.
AnchorLayout::Entry& AnchorLayout::EntryOf(QWidget* child) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.child.isNull(); }),
                   entries_.end());
    for (Entry& e : entries_) {
        if (e.child == child)
            return e;
    }
    entries_.push_back({child, kDefaultAnchors, {}, {}});
    return entries_.back();
}

void AnchorLayout::Record(Entry& entry) {
    const QRect g = entry.child->geometry();
    entry.horizontal = RecordAxis(g.x(), g.width(), container_.width());
    entry.vertical = RecordAxis(g.y(), g.height(), container_.height());
}

void AnchorLayout::SetAnchors(QWidget* child, Anchors anchors) {
    Entry& entry = EntryOf(child);
    entry.anchors = anchors;
    Record(entry);
}

Anchors AnchorLayout::AnchorsOf(const QWidget* child) const {
    for (const Entry& e : entries_) {
        if (e.child == child)
            return e.anchors;
    }
    return kDefaultAnchors;
}

void AnchorLayout::SetBounds(QWidget* child, const QRect& bounds) {
    child->setGeometry(bounds);
    Record(EntryOf(child));
}

void AnchorLayout::SetLeft(QWidget* child, int left) {
    SetBounds(child, QRect(left, child->y(), child->width(), child->height()));
}
void AnchorLayout::SetTop(QWidget* child, int top) {
    SetBounds(child, QRect(child->x(), top, child->width(), child->height()));
}
void AnchorLayout::SetWidth(QWidget* child, int width) {
    SetBounds(child, QRect(child->x(), child->y(), width, child->height()));
}
void AnchorLayout::SetHeight(QWidget* child, int height) {
    SetBounds(child, QRect(child->x(), child->y(), child->width(), height));
}

// Each axis is placed from its record and its two anchor flags; entries of destroyed widgets are
// skipped.
void AnchorLayout::Apply() {
    for (const Entry& e : entries_) {
        if (e.child.isNull())
            continue;
        const AxisPlacement h =
            PlaceAxis(e.horizontal, e.anchors & akLeft, e.anchors & akRight, container_.width());
        const AxisPlacement v =
            PlaceAxis(e.vertical, e.anchors & akTop, e.anchors & akBottom, container_.height());
        e.child->setGeometry(h.pos, v.pos, h.size, v.size);
    }
}

}  // namespace velmo
