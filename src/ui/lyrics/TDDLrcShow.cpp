#include "ui/lyrics/TDDLrcShow.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velmo {

namespace {

// The bitmap's pixels as an opaque image for text: its pixels are all opaque here, and
// Qt writes text onto 32-bit RGB far faster than onto straight-alpha ARGB.
QImage WrapOpaque(TDDBitmap32& bitmap) {
    QImage view(reinterpret_cast<uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                bitmap.Width() * static_cast<qsizetype>(sizeof(TColor32)), QImage::Format_RGB32);
    // Skin units for the painter, text at the pixels' resolution.
    view.setDevicePixelRatio(bitmap.Scale());
    return view;
}

QColor ToQColor(TColor color) {
    const TColor32 c = ColorToColor32(color);
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)),
                  static_cast<int>(BlueOf(c)));
}

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An empty line still takes its place, drawn (and published) as one space.
const std::string& ShownText(const TLyricItem& item) {
    static const std::string kSpace = " ";
    return item.Text.empty() ? kSpace : item.Text;
}

}  // namespace

TDDLrcShow::TDDLrcShow(QWidget* parent) : SkinnedWidget(parent) {
    setGeometry(0, 0, 280, 240);
    QFont lyricFont(QStringLiteral("宋体"));
    lyricFont.setPointSize(10);
    image_.SetFont(lyricFont);
    FontChanged();
}

TDDLrcShow::~TDDLrcShow() = default;

void TDDLrcShow::SetLrc(const std::string& text) {
    lrc_ = text;
    lrcCurrText_.clear();
    lyric_.Parse(text);
    // Every lyric brings its own offset ("offset" header, else 0).
    lrcOffset_ = lyric_.Info.Offset;
    lyric_.Sort();
    redrawNeeded_ = true;
    if (OnLinesChanged)
        OnLinesChanged();
}

void TDDLrcShow::SetLrcOffset(std::int32_t ms) {
    lrcOffset_ = ms;
    if (OnLinesChanged)
        OnLinesChanged();
}

int TDDLrcShow::MsUntilNextLine() const {
    const std::vector<TLyricItem>& items = lyric_.Items();
    const int started = LrcStartedLines(items, posTime_, lrcOffset_);
    if (started >= static_cast<int>(items.size()))
        return -1;
    // A line starts once the position has passed its time less the offset.
    const std::int64_t start = static_cast<std::int64_t>(items[started].Time) - lrcOffset_;
    return static_cast<int>(std::clamp<std::int64_t>(start - posTime_ + 1, 0, INT32_MAX));
}

void TDDLrcShow::SetLengthTime(std::int32_t ms) {
    lengthTime_ = ms;
    // Gives the last lyric line an end, so that it scrolls like the others.
    lyric_.Add({kClosingLine, std::string(), ms});
    if (OnLinesChanged)
        OnLinesChanged();
}

void TDDLrcShow::SetPosTime(std::int32_t ms) {
    posTime_ = ms;
    UpdateState();
    RepaintNow();
}

void TDDLrcShow::SetBGColor(TColor color) {
    bgColor_ = color;
    RepaintNow();
}

void TDDLrcShow::SetLrcCurrColor(TColor color) {
    lrcCurrColor_ = color;
    RepaintNow();
}

void TDDLrcShow::SetLrcColor(TColor color) {
    lrcColor_ = color;
    RepaintNow();
}

void TDDLrcShow::SetLrcFontName(const std::string& name) {
    lrcFontName_ = name;
    QFont f = image_.Font();
    f.setFamily(ToQString(name));
    image_.SetFont(f);
    FontChanged();
    RepaintNow();
}

void TDDLrcShow::SetLrcFontSize(int points) {
    lrcFontSize_ = points;
    // Qt has no font of size 0 or less; such a size keeps the present one.
    if (points > 0) {
        QFont f = image_.Font();
        f.setPointSize(points);
        image_.SetFont(f);
    }
    FontChanged();
    RepaintNow();
}

void TDDLrcShow::FontChanged() {
    textHeight_ = image_.TextSize("S").height();
    redrawNeeded_ = true;
}

void TDDLrcShow::Resized() {
    redrawNeeded_ = true;
}

void TDDLrcShow::RepaintNow() {
    // Painted on the spot (other skinned controls queue their paints): the lyric image is
    // redrawn in the paint that shows a new current line, and callers count on it.
    repaint();
}

TLrcRenderParams TDDLrcShow::RenderParams() const {
    return {textHeight_, lrcSpace_, height(), posTime_, lrcOffset_};
}

void TDDLrcShow::UpdateState() {
    const std::vector<TLyricItem>& items = lyric_.Items();
    layout_ = LayoutLrc(items, RenderParams());
    const int current = layout_.current;
    if (current != lastIndex_ || redrawNeeded_) {
        lastIndex_ = current;
        redrawNeeded_ = false;
        imageStale_ = true;
        // While no line is current the text keeps what it was.
        if (current >= 0)
            lrcCurrText_ = ShownText(items[current]);
    }
}

void TDDLrcShow::Draw(TDDBitmap32& frame) {
    UpdateState();
    // The image is as tall as the whole lyric plus one control height, unless that would
    // be huge: then it holds only the band a redraw draws.
    const bool whole = layout_.imageHeight <= kLrcMaxImageRows;
    const bool wholeNow = imageOrigin_ == 0 && image_.UnitHeight() == layout_.imageHeight;
    if (imageStale_ || image_.UnitWidth() != width() || image_.Scale() != frame.Scale() ||
        whole != wholeNow || !LrcBandCovers(band_, layout_, height()))
        RedrawImage();
    frame.Clear(ColorToColor32(bgColor_));
    image_.CopyTo(frame, 0, layout_.imageTop + band_.top,
                  RectXYWH(0, band_.top - imageOrigin_, image_.UnitWidth(), band_.height));
}

void TDDLrcShow::RedrawImage() {
    imageStale_ = false;
    ++imageRedraws_;
    band_ = LrcReachableBand(layout_, height());
    const bool whole = layout_.imageHeight <= kLrcMaxImageRows;
    imageOrigin_ = whole ? 0 : band_.top;
    // At the composed picture's scale, so the lines are drawn at the screen's resolution.
    const int scale = ComposeScale();
    image_.SetSize(width() * scale, (whole ? layout_.imageHeight : band_.height) * scale);
    image_.SetScale(scale);
    if (image_.IsEmpty() || band_.height <= 0)
        return;
    // Only the lines that can show before the next redraw are drawn; the rest of the image
    // is never copied to the screen until then.
    const int bandTop = band_.top - imageOrigin_;
    image_.FillRect(0, bandTop, image_.UnitWidth(), bandTop + band_.height,
                    ColorToColor32(bgColor_));

    const std::vector<TLyricItem>& items = lyric_.Items();
    const int lineHeight = layout_.lineHeight;
    const int h = height();
    QImage view = WrapOpaque(image_);
    QPainter painter(&view);
    painter.setFont(image_.Font());
    const QFontMetrics metrics = painter.fontMetrics();
    const int first =
        lineHeight > 0 ? std::max(0, (band_.top - h / 2 - textHeight_) / lineHeight) : 0;
    for (int j = first; j < static_cast<int>(items.size()); ++j) {
        const int top = LrcLineTop(j, lineHeight, h);
        if (top + textHeight_ <= band_.top)
            continue;
        if (top >= band_.Bottom())
            break;
        const QString text = ToQString(ShownText(items[j]));
        const int x = (image_.UnitWidth() - metrics.horizontalAdvance(text)) / 2;
        painter.setPen(ToQColor(j == layout_.current ? lrcCurrColor_ : lrcColor_));
        painter.drawText(QPoint(x, top - imageOrigin_ + metrics.ascent()), text);
    }
}

}  // namespace velmo
