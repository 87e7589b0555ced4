#pragma once
// The main window's playlist view: numbered rows with the track length at the right, the
// playing and the selected entries highlighted, a skinned scroll bar along the right
// edge, keyboard and wheel scrolling, and reordering by dragging entries inside the list.
// It owns the entries; the selection, scrolling and reordering rules live in
// TPlaylistViewModel (core), this widget paints the rows and forwards the events.

#include <QCursor>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/gfx/Color32.h"
#include "core/gfx/TDDBitmap32.h"
#include "core/playlist/PlaylistViewGeometry.h"
#include "core/playlist/PlaylistViewModel.h"
#include "ui/controls/TDDCustomControl.h"

class QPainter;

namespace velmo {

class TDDScrollBar;

class TDDPlaylist : public TDDCustomControl {
    Q_OBJECT
  public:
    static constexpr int kItemHeight = TPlaylistViewModel::kItemHeight;
    static constexpr int kDragThreshold = 4;
    static constexpr int kAutoScrollInterval = 450;
    static constexpr std::uint32_t kDropImageOpacity = 192;

    explicit TDDPlaylist(QWidget* parent = nullptr);
    ~TDDPlaylist() override;

    // ---- Entries and positions -------------------------------------------------------
    TDDPlaylistItems& Items() { return model_.Items(); }
    const TDDPlaylistItems& Items() const { return model_.Items(); }
    // Copies every entry of `items`; repaints.
    void SetItems(const TDDPlaylistItems& items);
    int SelectedIndex() const { return model_.SelectedIndex(); }
    int CurrentItem() const { return model_.CurrentItem(); }
    // Count itself is accepted (it highlights nothing); values below -1 or above Count,
    // and any value on an empty list, give -1 with the current colour suppressed. A
    // valid entry is scrolled into view.
    void SetCurrentItem(int value);
    bool CurrentHidden() const { return model_.CurrentHidden(); }
    int TopIndex() const { return model_.TopIndex(); }
    int VisibleCount() const { return model_.VisibleCount(); }
    int DropY() const { return model_.DropY(); }
    bool Reorganising() const { return model_.Reorganising(); }
    TPlaylistViewModel& Model() { return model_; }

    void UnselectAll(bool repaint);
    void SelectAll();
    // Deletes every entry whose Selected equals `flag`, keeping the current entry and
    // the scroll position sound.
    void DeleteSelected(bool flag);
    // The row rectangle of entry `index` in the view, empty when it is not on screen.
    TRect ItemRect(int index) const;
    // The entry under a point of the view, or -1.
    int ItemAt(QPoint point) const;

    // ---- Look (the skin sets these) ----------------------------------------------------
    TColor32 BackColor() const { return backColor_; }
    void SetBackColor(TColor32 color);
    TColor32 TextColor() const { return textColor_; }
    void SetTextColor(TColor32 color);
    TColor32 TextCurrentColor() const { return textCurrentColor_; }
    void SetTextCurrentColor(TColor32 color);
    TColor32 TextSelectedColor() const { return textSelectedColor_; }
    void SetTextSelectedColor(TColor32 color);
    TColor32 SelectionColor() const { return selectionColor_; }
    void SetSelectionColor(TColor32 color);
    // The drop marker's picture; assigning copies it. Empty: a line in TextColor.
    const TDDBitmap32& DropImage() const { return dropImage_; }
    void SetDropImage(const TDDBitmap32& image);

    // The font the rows are written in (the widget's own font).
    std::string FontName() const;
    void SetFontName(const std::string& name);
    int FontSize() const;
    // In points.
    void SetFontSize(int points);
    // In pixels, as the main window's design gives it.
    void SetFontPixelHeight(int pixels);

    // The scroll bar child; the skin gives it its images, sprite offsets and thumb size.
    TDDScrollBar& ScrollBar() { return *scrollBar_; }
    int ScrollBarWidth() const { return scrollBarWidth_; }
    void SetScrollBarWidth(std::uint8_t width);
    int ScrollBarTopMargin() const { return scrollBarTopMargin_; }
    void SetScrollBarTopMargin(std::uint8_t margin);
    int ScrollBarBottomMargin() const { return scrollBarBottomMargin_; }
    void SetScrollBarBottomMargin(std::uint8_t margin);
    // Shows the scroll bar only when the rows do not fit.
    bool AutoHideScrollBar() const { return autoHideScrollBar_; }
    void SetAutoHideScrollBar(bool autoHide);

    // The pattern of the length column ("nn:ss"); a new one reformats every entry's
    // StrLength.
    const std::string& TimeFormat() const { return timeFormat_; }
    void SetTimeFormat(const std::string& format);
    bool ShowNumbers() const { return showNumbers_; }
    void SetShowNumbers(bool show);
    bool ShowLength() const { return showLength_; }
    void SetShowLength(bool show);

    // ---- Events ------------------------------------------------------------------------
    NotifyEvent OnItemDblClick;
    NotifyEvent OnItemEnterKey;
    TOnDeleteItem OnDeleteItem;

    // ---- Drag state, for whoever drives or watches a drag ---------------------------------
    // A drag has begun (the button went down on an entry) ...
    bool DragPending() const { return dragBegun_; }
    // ... and the pointer has since moved past the threshold.
    bool Dragging() const { return dragging_; }
    bool AutoScrollActive() const { return autoScrollTimer_ && autoScrollTimer_->isActive(); }
    // One tick of the drag auto-scroll timer.
    void AutoScrollTimerTimer();

  protected:
    void Draw(TDDBitmap32& frame) override;
    void MouseDown(const MouseInfo& info) override;
    void MouseMove(const MouseInfo& info) override;
    void MouseUp(const MouseInfo& info) override;
    void Resized() override;

  private:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // Brings the scroll bar in line with the list (bounds, visibility, Max, Position)
    // and repaints the rows.
    void Refresh();
    void LayoutScrollBar();
    int ListWidth() const;
    TPlaylistViewMetrics Metrics() const;
    void ScrollBarChanged();
    void DoubleClick(QPoint point);

    void BeginDrag(QPoint origin);
    void DragOver(QPoint point);
    void EndDrag(bool droppedOnList, QPoint point);

    // How far the row font's ink reaches above and below the baseline.
    struct RowInk {
        int ascent = 0;
        int descent = 0;
    };
    struct RowColumns {
        int numberWidth = 0;
        int lengthWidth = 0;
        RowInk ink;
    };
    void DrawRows(QPainter& painter) const;
    void DrawRow(QPainter& painter, int index, const RowColumns& columns) const;
    RowInk InkOf(const QPainter& painter) const;
    void DrawDropMarker(TDDBitmap32& frame) const;

    TPlaylistViewModel model_;
    TDDScrollBar* scrollBar_ = nullptr;  // child widget
    bool syncingScrollBar_ = false;

    TColor32 backColor_ = 0xFFFFFFFF;
    TColor32 textColor_ = 0xFF000000;
    TColor32 textCurrentColor_ = 0xFF00FF00;
    TColor32 textSelectedColor_ = 0xFF000000;
    TColor32 selectionColor_;
    TDDBitmap32 dropImage_;
    std::uint8_t scrollBarWidth_ = 0;
    std::uint8_t scrollBarTopMargin_ = 0;
    std::uint8_t scrollBarBottomMargin_ = 0;
    bool autoHideScrollBar_ = false;
    std::string timeFormat_;
    bool showNumbers_ = true;
    bool showLength_ = true;

    bool leftDown_ = false;
    bool dblClicking_ = false;
    bool dragBegun_ = false;
    bool dragging_ = false;
    QPoint dragOrigin_;
    std::unique_ptr<QTimer> autoScrollTimer_;
    // The cursor the skin gave the view, put back when a drag ends.
    std::optional<QCursor> cursorBeforeDrag_;
    int wheelRemainder_ = 0;
    mutable QString inkFontKey_;
    mutable RowInk ink_;
};

}  // namespace velmo
