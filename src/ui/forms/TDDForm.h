#pragma once
// A borderless top-level form that the user drags by its background and resizes from its
// edges. Both run through the form's own move loop, so every proposed position snaps to
// the work area and to the application's other forms, and the main window (Tag 1)
// carries the forms that touch it. It also keeps its child controls anchored and its
// size within the limits a skin gives it.
//
// A left press on the form itself (or on a disabled control, which passes presses on)
// starts a drag when the form has no border, is in the normal state and shows the
// default cursor. Any other press goes to FormMouseDown; a form that sets a resize
// cursor while hovering near its edges thereby gets the press and can start a resize
// (see WindowHelpers.h).

#include <QWidget>

#include <memory>

#include "core/skin/WindowSizing.h"
#include "ui/controls/ControlEvents.h"
#include "ui/forms/AnchorLayout.h"
#include "ui/forms/MoveSizeLoop.h"
#include "ui/forms/TDDFormList.h"

namespace velmo {

class TDDForm : public QWidget, public ListedForm {
    Q_OBJECT
  public:
    enum class BorderStyle { bsNone, bsSizeable };

    explicit TDDForm(QWidget* parent = nullptr);
    ~TDDForm() override;

    QWidget* FormWidget() override { return this; }
    int Tag() const override { return tag_; }
    void SetTag(int tag) override { tag_ = tag; }
    bool Borderless() const override { return borderStyle_ == BorderStyle::bsNone; }

    BorderStyle GetBorderStyle() const { return borderStyle_; }
    // bsSizeable gives the window back to the window manager's frame.
    void SetBorderStyle(BorderStyle style);
    bool GroupMoving() const { return groupMoving_; }
    void SetGroupMoving(bool moving) { groupMoving_ = moving; }
    // The snap distance; no window of the player changes it.
    int SnapBuffer() const { return kSnapBuffer; }
    bool InNormalState() const;
    // The work area of the screen the form is on.
    QRect WorkArea() const;

    // The size limits (0: none); the present size is brought within them at once, and
    // every later size change keeps to them.
    const SizeLimits& SizeLimitsNow() const { return limits_; }
    void SetSizeLimits(const SizeLimits& limits);
    // The client width or height, kept within the limits.
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    AnchorLayout& Anchoring() { return anchoring_; }

    // Starts the interactive move (zone None) or an edge resize with the pointer at
    // `globalPos`; releasing the mouse button that is down ends it.
    void StartMoveLoop(EdgeZone zone, QPoint globalPos);
    bool InMoveLoop() const { return loop_.Running(); }

    // Presses that do not start a drag, and pointer moves outside the move loop.
    MouseEvent OnFormMouseDown;
    MouseEvent OnFormMouseMove;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool StartsDrag(const QMouseEvent* event) const;

    int tag_ = 0;
    bool groupMoving_ = false;
    BorderStyle borderStyle_ = BorderStyle::bsNone;
    SizeLimits limits_;
    AnchorLayout anchoring_;
    MoveSizeLoop loop_;
};

}  // namespace velmo
