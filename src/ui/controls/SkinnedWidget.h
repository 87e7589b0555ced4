#pragma once
// The one base of every skinned control. It takes Qt's events privately and turns them
// into a few hooks a control overrides: Draw (compose the picture), MouseDown, MouseMove,
// MouseUp, DoMouseEnter, DoMouseLeave, EnabledChanged and Resized. All geometry is in
// skin pixels (the widget's logical pixels).
//
// Painting: each paint composes the control's TDDBitmap32: the area to be shown starts
// transparent black, ComposeBackdrop fills it (the form's background, for most
// controls), Draw blends the sprites over it, and that area is copied to the screen
// ignoring alpha. The picture has the scale of the form's skin images (ComposeScale): 2
// on a high-density screen with a skin that has images for it, so sprites and text come
// out at the screen's own resolution; otherwise 1, and the painter's device-pixel-ratio
// transform enlarges that one copy. The bitmap is kept while the control shows, so that a control
// repainted twenty times a second allocates nothing; outside the area being painted its
// pixels are left from earlier paints and never shown.
//
// Enter and leave: besides Qt's own notifications, the pointer leaving or re-entering the
// control while a button holds the mouse is reported too, as the controls' pressed looks
// depend on it. Each crossing is reported once.

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "ui/controls/ControlEvents.h"

#include <memory>

class QMenu;

namespace velmo {

class TDDBitmap32;

class SkinnedWidget : public QWidget {
    Q_OBJECT
  public:
    explicit SkinnedWidget(QWidget* parent = nullptr);
    ~SkinnedWidget() override;

    // A general-purpose number; menu buttons use it (see TDDButton).
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // Not owned. See PopupMenus.h for who shows it.
    QMenu* PopupMenu() const;
    void SetPopupMenu(QMenu* menu);

    // Paints at once (not at the next paint cycle); nothing while hidden.
    void Repaint();

    MouseEvent OnMouseDown;
    MouseEvent OnMouseMove;
    MouseEvent OnMouseUp;
    NotifyEvent OnMouseEnter;
    NotifyEvent OnMouseLeave;

  protected:
    // Pixels per skin unit of the composed picture: the form's skin scale (1 off a
    // skinned form).
    virtual int ComposeScale() const;
    virtual void ComposeBackdrop(TDDBitmap32& frame);
    virtual void Draw(TDDBitmap32& frame);
    // The part of the control the paint under way shows, in the control's coordinates.
    // Only this part of the frame has to be right; drawing may skip the rest.
    const QRect& PaintArea() const { return paintArea_; }
    // Defaults: raise OnMouseDown / OnMouseMove; MouseUp runs SharedMouseRelease.
    virtual void MouseDown(const MouseInfo& info);
    virtual void MouseMove(const MouseInfo& info);
    virtual void MouseUp(const MouseInfo& info);
    // Defaults: raise OnMouseEnter / OnMouseLeave.
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    virtual void EnabledChanged();
    virtual void Resized();

    // The release handling all skinned controls share: a left release raises OnMouseUp;
    // a right release pops up a PopupMenu whose AutoPopup is off at the cursor (and
    // raises nothing); other buttons do nothing.
    void SharedMouseRelease(const MouseInfo& info);
    void RaiseMouseDown(const MouseInfo& info);
    void RaiseMouseMove(const MouseInfo& info);
    void RaiseMouseUp(const MouseInfo& info);
    // True when a PopupMenu is set and its AutoPopup is off.
    bool HasManualPopupMenu() const;
    void PopupMenuAtCursor();

    // Composes the control's bitmap (backdrop, then Draw) and copies the requested part.
    void paintEvent(QPaintEvent* event) override;

  private:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    void ReportEnter();
    void ReportLeave();

    int tag_ = 0;
    QPointer<QMenu> popupMenu_;
    std::unique_ptr<TDDBitmap32> frame_;  // while shown; see Painting above
    QRect paintArea_;
    bool pointerInside_ = false;
};

}  // namespace velmo
