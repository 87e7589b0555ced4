#include "ui/lyrics/TDDLrcShow.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/gfx/BitmapImage.h"

namespace velmo {

namespace {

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
}

void TDDLrcShow::SetLengthTime(std::int32_t ms) {
    lengthTime_ = ms;
    // Gives the last lyric line an end, so that it scrolls like the others.
    lyric_.Add({kClosingLine, std::string(), ms});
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
    Repaint();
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
    // A lyric image of ordinary size is kept whole and follows every change of the line
    // count; a huge one is a band that is drawn again only when what shows leaves it.
    const TLrcImageBand wanted = LrcImageBandFor(layout_, height());
    const bool whole = wanted.top == 0 && wanted.height == layout_.imageHeight;
    if (imageStale_ || image_.Width() != width() || (whole && band_ != wanted) ||
        !LrcBandCovers(band_, layout_, height()))
        RedrawImage();
    frame.Clear(ColorToColor32(bgColor_));
    image_.CopyTo(frame, 0, layout_.imageTop + band_.top, image_.Bounds());
}

void TDDLrcShow::RedrawImage() {
    imageStale_ = false;
    ++imageRedraws_;
    band_ = LrcImageBandFor(layout_, height());
    image_.SetSize(width(), band_.height);
    if (image_.IsEmpty())
        return;
    image_.Clear(ColorToColor32(bgColor_));

    const std::vector<TLyricItem>& items = lyric_.Items();
    const int lineHeight = layout_.lineHeight;
    QImage view = WrapAsQImage(image_);
    QPainter painter(&view);
    painter.setFont(image_.Font());
    const QFontMetrics metrics = painter.fontMetrics();
    for (int j = 0; j < static_cast<int>(items.size()); ++j) {
        const int top = LrcLineTop(j, lineHeight, height()) - band_.top;
        if (top + textHeight_ <= 0)
            continue;
        if (top >= band_.height)
            break;
        const QString text = ToQString(ShownText(items[j]));
        const int x = (image_.Width() - metrics.horizontalAdvance(text)) / 2;
        painter.setPen(ToQColor(j == layout_.current ? lrcCurrColor_ : lrcColor_));
        painter.drawText(QPoint(x, top + metrics.ascent()), text);
    }
}

}  // namespace velmo
