#include "ui/controls/TScrollText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace velmo {

namespace {

constexpr TColor kDefaultBack = 0x00008000;  // green (red 0, green 128, blue 0)
constexpr TColor kDefaultText = 0x00FFFF00;  // aqua (red 0, green 255, blue 255)

QColor ToQColor(TColor color) {
    const TColor32 c = ColorToColor32(color);
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)),
                  static_cast<int>(BlueOf(c)));
}

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TScrollText::TScrollText(QWidget* parent)
    : QWidget(parent), color_(kDefaultBack), fontColor_(kDefaultText) {
    resize(200, 17);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // SimSun by its Chinese name; where it is not installed fontconfig picks a CJK face.
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPixelSize(12);
    setFont(titleFont);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!ticking_)
            TimerTick();
    });
    timer_.setInterval(interval_);
    timer_.start();
}

TScrollText::~TScrollText() = default;

void TScrollText::SetActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    RunTimer();
}

void TScrollText::RunTimer() {
    // A timer of interval 0 never fires, as the player's timers always did.
    if (active_ && interval_ > 0 && !hidden_)
        timer_.start(interval_);
    else
        timer_.stop();
}

void TScrollText::SetInterval(std::int32_t ms) {
    if (ms == interval_)
        return;
    interval_ = ms;
    if (interval_ > 0)
        timer_.setInterval(interval_);
    RunTimer();
}

void TScrollText::SetStep(std::int32_t pixels) {
    if (pixels != step_ && pixels < width())
        step_ = pixels;
}

void TScrollText::SetScrollText(const std::string& text) {
    text_ = text;
    ForgetLayout();
    ForgetMeasure();
    offset_ = 0;
    update();
}

void TScrollText::SetScrollDirection(TScrollDirect direction) {
    if (direction == direction_)
        return;
    direction_ = direction;
    if (IsHorizontal(direction_)) {
        wordWrap_ = false;
        alignment_ = Qt::AlignLeft;
    } else {
        wordWrap_ = true;
        layout_ = Qt::AlignTop;
    }
    SetScrollText(text_);
}

void TScrollText::SetAlignment(Qt::AlignmentFlag alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = IsHorizontal(direction_) ? Qt::AlignLeft : alignment;
    ForgetLayout();
    update();
}

void TScrollText::SetLayout(Qt::AlignmentFlag layout) {
    if (layout == layout_)
        return;
    layout_ = IsHorizontal(direction_) ? layout : Qt::AlignTop;
    ForgetLayout();
    update();
}

void TScrollText::SetWordWrap(bool wrap) {
    wordWrap_ = wrap;
    ForgetLayout();
    update();
}

void TScrollText::SetTransparent(bool transparent) {
    transparent_ = transparent;
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent_);
    update();
}

void TScrollText::SetColor(TColor color) {
    color_ = color;
    update();
}

std::string TScrollText::FontName() const {
    return font().family().toStdString();
}

void TScrollText::SetFontName(const std::string& name) {
    QFont f = font();
    f.setFamily(ToQString(name));
    setFont(f);
    FontChanged();
}

void TScrollText::SetFontColor(TColor color) {
    fontColor_ = color;
    update();
}

int TScrollText::FontSize() const {
    return QFontInfo(font()).pointSize();
}

void TScrollText::SetFontSize(int points) {
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    FontChanged();
}

void TScrollText::SetFontPixelHeight(int pixels) {
    if (pixels <= 0)
        return;
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
    FontChanged();
}

// The extents belong to the font the text is drawn in; the text keeps its place.
void TScrollText::FontChanged() {
    ForgetLayout();
    ForgetMeasure();
    update();
}

int TScrollText::TextFlags() const {
    return alignment_ | layout_ | (wordWrap_ ? Qt::TextWordWrap : 0);
}

void TScrollText::Measure() const {
    if (measured_)
        return;
    measured_ = true;
    const QFontMetrics metrics(font());
    const QString text = ToQString(text_);
    const QRect line = metrics.boundingRect(rect(), Qt::AlignLeft | Qt::AlignTop, text);
    textWidth_ = line.width();
    // The height bounds the text as it is drawn, wrapped at the label's width when the
    // label wraps.
    textHeight_ =
        wordWrap_
            ? metrics.boundingRect(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
                  .height()
            : line.height();
    // Glyphs that measure narrower than the text's width in ems must still leave the label
    // completely before the text comes back.
    const int estimate = ScrollTextWidthEstimate(std::abs(QFontInfo(font()).pixelSize()), text_);
    textWidth_ = std::max(textWidth_, estimate);
}

void TScrollText::TimerTick() {
    if (step_ == 0)
        return;
    ticking_ = true;
    active_ = false;
    timer_.stop();
    bool abort = false;
    Measure();
    const TScrollMove move =
        ScrollTextMove(direction_, offset_, step_, {textWidth_, textHeight_, width(), height()});
    offset_ = move.offset;
    if (move.leftView) {
        if (OnFrameScrolled)
            OnFrameScrolled(direction_, offset_, abort);
        if (!abort)
            offset_ = move.wrapOffset;
    }
    update();
    // A handler that aborts leaves the text where it is and the scrolling off.
    if (!abort)
        SetActive(true);
    ticking_ = false;
}

void TScrollText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!transparent_)
        painter.fillRect(rect(), ToQColor(color_));
    painter.setFont(font());
    painter.setPen(ToQColor(fontColor_));
    // Only the leading edge moves, so the text is never cut at the far side of its rectangle.
    QRect area = rect();
    if (IsHorizontal(direction_))
        area.setLeft(offset_);
    else
        area.setTop(offset_);
    DrawText(painter, area);
}

void TScrollText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ForgetLayout();
}

void TScrollText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ForgetLayout();
        ForgetMeasure();
    }
}

void TScrollText::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    hidden_ = false;
    RunTimer();
}

void TScrollText::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Also sent, spontaneously, when the window is minimised.
    hidden_ = true;
    RunTimer();
}

void TScrollText::DrawText(QPainter& painter, const QRect& area) {
    const QString text = ToQString(text_);
    const int flags = TextFlags();
    // The area keeps its size while the text moves: horizontally its height (the width
    // would change the wrapping), vertically its width with the text laid out from the top.
    const bool horizontal = IsHorizontal(direction_);
    const bool fixedSize = horizontal ? !wordWrap_ : layout_ == Qt::AlignTop;
    if (!fixedSize || !LaidOutText::Supports(text, flags)) {
        painter.drawText(area, flags, text);
        return;
    }
    if (!laidOutValid_) {
        laidOut_.LayOut(text, font(), this, flags, width(), horizontal ? height() : INT_MAX);
        laidOutValid_ = true;
    }
    laidOut_.Draw(painter, area);
}

}  // namespace velmo
