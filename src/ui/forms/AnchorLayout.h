#pragma once
// Keeps the child controls of a window where their anchors say when the window's client
// size changes. Each time a control's bounds or anchors are set through here, its place
// and the window's present size are recorded; every later size is laid out from that
// record (core/skin/Anchoring.h). Controls never set through here stay where they are.

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

#include "core/skin/Anchoring.h"

namespace velmo {

class AnchorLayout {
  public:
    explicit AnchorLayout(QWidget& container) : container_(container) {}

    void SetAnchors(QWidget* child, Anchors anchors);
    Anchors AnchorsOf(const QWidget* child) const;
    // Set one side of the bounds and record the control anew.
    void SetLeft(QWidget* child, int left);
    void SetTop(QWidget* child, int top);
    void SetWidth(QWidget* child, int width);
    void SetHeight(QWidget* child, int height);
    void SetBounds(QWidget* child, const QRect& bounds);

    // Lays every recorded control out for the container's present size.
    void Apply();

  private:
    struct Entry {
        QPointer<QWidget> child;
        Anchors anchors = kDefaultAnchors;
        AnchorAxis horizontal;
        AnchorAxis vertical;
    };
    Entry& EntryOf(QWidget* child);
    void Record(Entry& entry);

    QWidget& container_;
    std::vector<Entry> entries_;
};

}  // namespace velmo
