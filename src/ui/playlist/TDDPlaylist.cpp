/*
 * A scrolling playlist control. model_ keeps the entries, selection, top index and drag state, and
 * the widget turns its own scroll bar, paint, mouse, wheel and key events into calls on it. The
 * model's OnChange runs Refresh, which lays the scroll bar out again and queues a paint. User
 * moves of the bar go back to the model's top index, and syncingScrollBar_ keeps the bar's own
 * layout from doing the same. A drag starts when the model accepts a press, becomes real past a
 * movement threshold, auto-scrolls on a timer, and ends at the left-button release.
 */
#include "ui/playlist/TDDPlaylist.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

#include "core/playlist/LengthFormat.h"
#include "ui/controls/TDDScrollBar.h"

namespace velmo {

namespace {

// The bitmap's pixels as an opaque image for text: its pixels are all opaque here, and
// Qt writes text onto 32-bit RGB far faster than onto straight-alpha ARGB.
QImage WrapOpaque(TDDBitmap32& bitmap) {
    // No copy: the stride is width * 4 bytes over the bitmap's own buffer, so the view and any
    // painter on it must not outlive a resize of the bitmap.
    QImage view(reinterpret_cast<uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                bitmap.Width() * static_cast<qsizetype>(sizeof(TColor32)), QImage::Format_RGB32);
    // Skin units for the painter, text at the pixels' resolution.
    view.setDevicePixelRatio(bitmap.Scale());
    return view;
}

// COLOR_HIGHLIGHT of the classic colour scheme.
constexpr TColor kSystemHighlight = kSystemColorFlag | 13u;
// One notch of a standard mouse wheel in angleDelta units (eighths of a degree, 15 degrees per
// notch).
constexpr int kWheelNotch = 120;

// Per channel, rounding half up: mid(0, 255) = 128, mid(10, 20) = 15.
TColor32 BlendHalfway(TColor32 a, TColor32 b) {
    const auto mid = [](std::uint32_t x, std::uint32_t y) { return (x + y + 1) / 2; };
    return Color32(mid(RedOf(a), RedOf(b)), mid(GreenOf(a), GreenOf(b)), mid(BlueOf(a), BlueOf(b)));
}

// Text is drawn in a colour's RGB alone.
QColor TextColorOf(TColor32 color) {
    return QColor(static_cast<int>(RedOf(color)), static_cast<int>(GreenOf(color)),
                  static_cast<int>(BlueOf(color)));
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Text that reaches as high and as low as row texts do: accented capitals, CJK glyphs,
// descenders.
const QString kInkSample = QStringLiteral("ÁÉÖgjpqy分享|");

// Keys not listed give nullopt, and keyPressEvent then hands them to the base class.
std::optional<TPlaylistKey> NavigationKey(int key) {
    switch (key) {
        case Qt::Key_PageUp:
            return TPlaylistKey::PageUp;
        case Qt::Key_PageDown:
            return TPlaylistKey::PageDown;
        case Qt::Key_Home:
            return TPlaylistKey::Home;
        case Qt::Key_End:
            return TPlaylistKey::End;
        case Qt::Key_Up:
            return TPlaylistKey::Up;
        case Qt::Key_Down:
            return TPlaylistKey::Down;
        default:
            return std::nullopt;
    }
}

}  // namespace

TDDPlaylist::TDDPlaylist(QWidget* parent)
    : TDDCustomControl(parent), selectionColor_(ColorToColor32(kSystemHighlight)) {
    resize(150, 150);
    setFocusPolicy(Qt::StrongFocus);
    QFont rowFont(QStringLiteral("Tahoma"));
    rowFont.setPointSize(9);
    setFont(rowFont);

    scrollBar_ = new TDDScrollBar(this);
    scrollBar_->SetMax(1);
    // Both callbacks capture this; the destructor clears them first.
    scrollBar_->OnChange = [this](QWidget*) { ScrollBarChanged(); };
    model_.OnChange = [this] { Refresh(); };
    model_.OnDeleteItem = [this](const TDDPlaylistItem& item, double length) {
        if (OnDeleteItem)
            OnDeleteItem(item, length);
    };
    // Lays out the scroll bar for the initial 150 x 150 size.
    Refresh();
}

TDDPlaylist::~TDDPlaylist() {
    // Cleared before the members and the child scroll bar are torn down, so no change during the
    // rest of destruction calls back into this widget.
    model_.OnChange = nullptr;
    scrollBar_->OnChange = nullptr;
}

// ---- Entries and positions ---------------------------------------------------------------

void TDDPlaylist::SetItems(const TDDPlaylistItems& items) {
    model_.Items().Assign(items);
}

void TDDPlaylist::SetCurrentItem(int value) {
    model_.SetCurrentItem(value);
}

void TDDPlaylist::UnselectAll(bool repaint) {
    model_.UnselectAll();
    // With repaint false the caller is expected to refresh later; the model call alone neither
    // re-lays out nor repaints here.
    if (repaint)
        Refresh();
}

void TDDPlaylist::SelectAll() {
    model_.SelectAll();
}

void TDDPlaylist::DeleteSelected(bool flag) {
    model_.DeleteSelected(flag);
}

TRect TDDPlaylist::ItemRect(int index) const {
    return PlaylistItemRect(Metrics(), index);
}

int TDDPlaylist::ItemAt(QPoint point) const {
    return PlaylistItemAt(Metrics(), point.y());
}

TPlaylistViewMetrics TDDPlaylist::Metrics() const {
    return model_.Metrics(ListWidth());
}

int TDDPlaylist::ListWidth() const {
    // A hidden bar leaves the rows the whole width; a visible one cuts them off at its left edge.
    // Metrics, ItemRect and ItemAt all use this width.
    return scrollBar_->isHidden() ? width() : scrollBar_->x();
}

// ---- Look -----------------------------------------------------------------------------

void TDDPlaylist::SetBackColor(TColor32 color) {
    backColor_ = color;
    // Colours only need a queued paint; nothing in the layout depends on them, so Refresh is not
    // needed.
    update();
}

void TDDPlaylist::SetTextColor(TColor32 color) {
    textColor_ = color;
    update();
}

void TDDPlaylist::SetTextCurrentColor(TColor32 color) {
    textCurrentColor_ = color;
    update();
}

void TDDPlaylist::SetTextSelectedColor(TColor32 color) {
    textSelectedColor_ = color;
    update();
}

void TDDPlaylist::SetSelectionColor(TColor32 color) {
    selectionColor_ = color;
    update();
}

void TDDPlaylist::SetDropImage(const TDDBitmap32& image) {
    dropImage_.Assign(&image);
    update();
}

std::string TDDPlaylist::FontName() const {
    return font().family().toStdString();
}

void TDDPlaylist::SetFontName(const std::string& name) {
    QFont f = font();
    f.setFamily(ToQString(name));
    setFont(f);
    update();
}

int TDDPlaylist::FontSize() const {
    return font().pointSize();
}

void TDDPlaylist::SetFontSize(int points) {
    // Sizes of 0 or less are ignored and the font keeps its present size.
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    update();
}

void TDDPlaylist::SetFontPixelHeight(int pixels) {
    if (pixels <= 0)
        return;
    QFont f = font();
    // A pixel size replaces the point size; Qt then reports pointSize() as -1, so FontSize()
    // returns -1 after this call.
    f.setPixelSize(pixels);
    setFont(f);
    update();
}

void TDDPlaylist::SetScrollBarWidth(std::uint8_t width) {
    scrollBarWidth_ = width;
    // The bar's width and margins change its geometry, so these setters re-lay it out through
    // Refresh.
    Refresh();
}

void TDDPlaylist::SetScrollBarTopMargin(std::uint8_t margin) {
    scrollBarTopMargin_ = margin;
    Refresh();
}

void TDDPlaylist::SetScrollBarBottomMargin(std::uint8_t margin) {
    scrollBarBottomMargin_ = margin;
    Refresh();
}

void TDDPlaylist::SetAutoHideScrollBar(bool autoHide) {
    autoHideScrollBar_ = autoHide;
    Refresh();
}

void TDDPlaylist::SetTimeFormat(const std::string& format) {
    // An unchanged format returns early and leaves every entry's length string as it is.
    if (format == timeFormat_)
        return;
    timeFormat_ = format;
    TDDPlaylistItems& items = model_.Items();
    TPlaylistUpdate update(items);
    for (int i = 0; i < items.Count(); ++i) {
        TDDPlaylistItem& item = *items.Items(i);
        // Every entry's length string is rebuilt from its LongTime in the new format.
        item.SetStrLength(FormatLength(item.LongTime, timeFormat_));
    }
}

void TDDPlaylist::SetShowNumbers(bool show) {
    if (show == showNumbers_)
        return;
    showNumbers_ = show;
    update();
}

void TDDPlaylist::SetShowLength(bool show) {
    if (show == showLength_)
        return;
    showLength_ = show;
    update();
}

// ---- Scroll bar and repainting -------------------------------------------------------------

void TDDPlaylist::Refresh() {
    LayoutScrollBar();
    update();
}

void TDDPlaylist::LayoutScrollBar() {
    // The model gets the present height before the bar's layout and before VisibleCount is read
    // below.
    model_.SetHeight(height());
    const TPlaylistScrollBarLayout layout =
        LayoutPlaylistScrollBar({width(), height(), model_.Count(), kItemHeight, scrollBarWidth_,
                                 scrollBarTopMargin_, scrollBarBottomMargin_, autoHideScrollBar_});
    scrollBar_->setGeometry(ToQRect(layout.bounds));
    // The bar follows the list here; only the user's moves of it scroll the list.
    syncingScrollBar_ = true;
    if (scrollBar_->Max() != layout.max)
        scrollBar_->SetMax(layout.max);
    // The position is synced only when the list fills the view; a shorter list leaves the bar's
    // position as it was.
    if (model_.Count() >= model_.VisibleCount())
        scrollBar_->SetPosition(model_.TopIndex());
    syncingScrollBar_ = false;
    // isHidden() equal to layout.visible means the state is wrong: for example, a hidden bar that
    // should show gives true == true and is shown.
    if (scrollBar_->isHidden() == layout.visible)
        scrollBar_->setVisible(layout.visible);
}

void TDDPlaylist::ScrollBarChanged() {
    // Changes raised by LayoutScrollBar's own SetMax and SetPosition stop here; only user moves
    // reach the model.
    if (syncingScrollBar_)
        return;
    model_.SetTopIndex(scrollBar_->Position());
}

void TDDPlaylist::Resized() {
    Refresh();
}

// ---- Painting -------------------------------------------------------------------------

void TDDPlaylist::Draw(TDDBitmap32& frame) {
    // Only the rows on screen are drawn, however long the list.
    frame.Clear(WithAlpha(backColor_, 255));
    {
        // The painter lives in its own block so it is finished before DrawDropMarker writes the
        // frame's pixels directly.
        QImage view = WrapOpaque(frame);
        QPainter painter(&view);
        painter.setFont(font());
        DrawRows(painter);
    }
    // Drawn after the rows so the marker lies on top of them.
    if (model_.Reorganising())
        DrawDropMarker(frame);
}

void TDDPlaylist::DrawRows(QPainter& painter) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const int count = model_.Count();
    // One width for every row, taken from the largest number: with 250 entries it measures "250.
    // ", so the captions line up.
    const int numberWidth =
        showNumbers_ ? metrics.horizontalAdvance(QString::number(count) + QStringLiteral(".  "))
                     : 0;
    // The length column is measured as "M" followed by the format text itself, e.g. "Mmm:ss" for
    // "mm:ss".
    const int lengthWidth =
        showLength_ ? metrics.horizontalAdvance(QStringLiteral("M") + ToQString(timeFormat_)) : 0;
    const RowInk ink = InkOf(painter);
    // Stops after VisibleCount rows or at the end of the list, whichever comes first.
    for (int row = 0; row < model_.VisibleCount(); ++row) {
        const int index = model_.TopIndex() + row;
        if (index >= count)
            break;
        DrawRow(painter, index, {numberWidth, lengthWidth, ink});
    }
}

TDDPlaylist::RowInk TDDPlaylist::InkOf(const QPainter& painter) const {
    // Measured once per font: finding the tight box of a sample takes a while.
    const QString key = painter.font().key() + QString::number(painter.device()->logicalDpiY());
    if (key != inkFontKey_) {
        const QRect box = painter.fontMetrics().tightBoundingRect(kInkSample);
        // The box's top is negative above the baseline: top -12 and bottom 3 give an ascent of 12
        // and a descent of 4.
        ink_ = {-box.top(), box.bottom() + 1};
        inkFontKey_ = key;
    }
    return ink_;
}

void TDDPlaylist::DrawRow(QPainter& painter, int index, const RowColumns& columns) const {
    const TDDPlaylistItem& item = *model_.Items().Items(index);
    const TRect rect = ItemRect(index);
    // Precedence: selected replaces the normal colour, current replaces both, and a failed entry
    // is then blended toward whatever background lies under its text.
    TColor32 color = textColor_;
    if (item.Selected) {
        // The fill takes only the RGB of the selection colour.
        painter.fillRect(ToQRect(rect), TextColorOf(selectionColor_));
        color = textSelectedColor_;
    }
    // While the model hides the current marker, the current entry keeps its normal or selected
    // colour.
    if (index == model_.CurrentItem() && !model_.CurrentHidden())
        color = textCurrentColor_;
    // An entry that could not be played is greyed: its colour halfway to the background.
    if (item.PlayFailed)
        color = BlendHalfway(color, item.Selected ? selectionColor_ : backColor_);
    painter.setPen(TextColorOf(color));

    const QFontMetrics metrics = painter.fontMetrics();
    const TPlaylistRowLayout row = LayoutPlaylistRow(rect, showNumbers_, showLength_,
                                                     columns.numberWidth, columns.lengthWidth);
    // The baseline comes from the measured ink extents of the sample rather than from the font's
    // own ascent and descent.
    const int baseline = PlaylistRowBaseline(rect, columns.ink.ascent, columns.ink.descent);
    if (showNumbers_)
        painter.drawText(QPoint(row.numberX, baseline), QString::number(index + 1) + '.');
    // An entry without an artist shows its title alone.
    const QString caption = metrics.elidedText(ToQString(ShownCaption(item)), Qt::ElideRight,
                                               std::max(row.caption.Width(), 0));
    // The caption was elided at the right to its column, with the width clamped at 0 so a narrow
    // layout never passes a negative width.
    painter.drawText(QPoint(row.caption.Left, baseline), caption);
    if (showLength_) {
        const QString length = ToQString(FormatEntryLength(item.LongTime, timeFormat_));
        // Right-aligned: the text starts at the column's right edge minus its own advance.
        painter.drawText(QPoint(row.length.Right - metrics.horizontalAdvance(length), baseline),
                         length);
    }
}

void TDDPlaylist::DrawDropMarker(TDDBitmap32& frame) const {
    const int listWidth = ListWidth();
    const int y = model_.DropY();
    // Without a drop image the marker is an opaque one-pixel line at DropY, spanning the list's
    // width in the text colour.
    if (dropImage_.IsEmpty()) {
        frame.FillRect(0, y, listWidth, y + 1, WithAlpha(textColor_, 255));
        return;
    }
    // The image is centred on y but clamped at 0, so near the top it is not cut off: an 8-high
    // image at y = 3 starts at 0. It is stretched to the list's width.
    const int top = std::max(0, y - dropImage_.UnitHeight() / 2);
    dropImage_.StretchDrawTo(frame, RectXYWH(0, top, listWidth, dropImage_.UnitHeight()),
                             kDropImageOpacity);
}

// ---- Mouse --------------------------------------------------------------------------

void TDDPlaylist::MouseDown(const MouseInfo& info) {
    // A double click is a press too; the double click itself is handled first.
    if (info.doubleClick && info.button == Qt::LeftButton)
        DoubleClick(info.pos);
    // Only the left button selects, focuses and may start a drag; other buttons go straight to
    // RaiseMouseDown.
    if (info.button == Qt::LeftButton) {
        leftDown_ = true;
        const bool ctrl = info.modifiers.testFlag(Qt::ControlModifier);
        // A drag begins only when the model's Press says so; it counts as dragging only once the
        // movement threshold is passed.
        if (model_.Press(ItemAt(info.pos), info.Shift(), ctrl))
            BeginDrag(info.pos);
        setFocus(Qt::MouseFocusReason);
    }
    RaiseMouseDown(info);
}

void TDDPlaylist::DoubleClick(QPoint point) {
    // Set even for an empty list; MouseMove will not start a drag while it is set, and MouseUp
    // clears it.
    dblClicking_ = true;
    if (model_.Count() == 0)
        return;
    if (model_.Activate(ItemAt(point)) && OnItemDblClick)
        OnItemDblClick(this);
}

void TDDPlaylist::MouseMove(const MouseInfo& info) {
    // A second way into a drag: the left button is held over a selection, no double click or
    // reorganising is under way, and no drag has begun yet.
    if (leftDown_ && !dblClicking_ && !model_.Reorganising() && model_.SelectedIndex() >= 0 &&
        !dragBegun_)
        BeginDrag(info.pos);
    if (dragBegun_ && !dragging_) {
        const QPoint moved = info.pos - dragOrigin_;
        // Movement on either axis reaching the threshold is enough.
        if (std::abs(moved.x()) >= kDragThreshold || std::abs(moved.y()) >= kDragThreshold) {
            dragging_ = true;
            // Saved so that EndDrag can restore it.
            cursorBeforeDrag_ = cursor();
            setCursor(Qt::BusyCursor);
        }
    }
    // Only positions inside the widget move the drop point.
    if (dragging_ && rect().contains(info.pos))
        DragOver(info.pos);
    RaiseMouseMove(info);
}

void TDDPlaylist::MouseUp(const MouseInfo& info) {
    dblClicking_ = false;
    if (info.button == Qt::LeftButton) {
        leftDown_ = false;
        // A release outside the widget, or before the threshold was passed, ends the drag with
        // droppedOnList false.
        if (dragBegun_)
            EndDrag(dragging_ && rect().contains(info.pos), info.pos);
    }
    SharedMouseRelease(info);
}

void TDDPlaylist::wheelEvent(QWheelEvent* event) {
    // Whole notches only; a fine-grained wheel adds up until it makes one.
    wheelRemainder_ += event->angleDelta().y();
    // Example: deltas of 60 and then 60 give 0 notches and a remainder of 60, then 1 notch and a
    // remainder of 0. Division truncates toward zero, so -60 stays pending. A positive delta moves
    // the bar up by wheelScrollLines per notch.
    const int notches = wheelRemainder_ / kWheelNotch;
    wheelRemainder_ %= kWheelNotch;
    if (notches != 0)
        scrollBar_->SetPosition(scrollBar_->Position() -
                                notches * QApplication::wheelScrollLines());
    event->accept();
}

// ---- Dragging entries within the list -----------------------------------------------------

void TDDPlaylist::BeginDrag(QPoint origin) {
    dragBegun_ = true;
    dragging_ = false;
    dragOrigin_ = origin;
    // A new timer for each drag; replacing the unique_ptr deletes any earlier timer together with
    // its connection. The timer only starts in DragOver.
    autoScrollTimer_ = std::make_unique<QTimer>();
    autoScrollTimer_->setInterval(kAutoScrollInterval);
    connect(autoScrollTimer_.get(), &QTimer::timeout, this, [this] { AutoScrollTimerTimer(); });
}

void TDDPlaylist::DragOver(QPoint point) {
    // The model's answer decides whether auto-scrolling is needed; a running timer is not
    // restarted.
    if (model_.DragOver(point.y(), ListWidth()) && !autoScrollTimer_->isActive())
        autoScrollTimer_->start();
}

void TDDPlaylist::AutoScrollTimerTimer() {
    // The step comes from the drop Y against the control's height; a step of 0 leaves the bar
    // alone.
    const int step =
        PlaylistAutoScrollStep(model_.DropY(), height(), kItemHeight, scrollBar_->Max());
    if (step != 0)
        scrollBar_->SetPosition(scrollBar_->Position() + step);
}

void TDDPlaylist::EndDrag(bool droppedOnList, QPoint point) {
    // Deleting the timer stops any auto-scrolling.
    autoScrollTimer_.reset();
    if (cursorBeforeDrag_) {
        setCursor(*cursorBeforeDrag_);
        cursorBeforeDrag_.reset();
    }
    dragBegun_ = false;
    dragging_ = false;
    // A target index is looked up only for a drop on the list; otherwise the model gets -1.
    model_.EndDrag(droppedOnList, droppedOnList ? ItemAt(point) : -1);
}

// ---- Keyboard ---------------------------------------------------------------------------

void TDDPlaylist::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter acts on the selection; OnItemEnterKey runs only when the model reports that it
        // acted.
        if (model_.EnterSelected() && OnItemEnterKey)
            OnItemEnterKey(this);
        event->accept();
    } else if (const std::optional<TPlaylistKey> key = NavigationKey(event->key())) {
        model_.Key(*key, shift);
        event->accept();
    } else {
        // Keys not handled here go to the base class rather than being accepted.
        TDDCustomControl::keyPressEvent(event);
    }
}

}  // namespace velmo
