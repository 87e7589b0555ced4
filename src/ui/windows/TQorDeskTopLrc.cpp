#include "ui/windows/TQorDeskTopLrc.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <vector>

#include "core/base/Trace.h"
#include "core/lyrics/OutlinedText.h"
#include "core/lyrics/TextWrap.h"
#include "core/shell/DesktopLyricPlacement.h"
#include "ui/desktop/X11Desktop.h"

namespace velmo {

namespace {

QColor Opaque(TColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

WindowRect ToWindowRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// Without a compositor the X server shows a pixel's colour whatever its alpha, so only
// pixels at least half covered are kept, at full strength.
constexpr int kShapeAlpha = 128;

// The opaque letters of a premultiplied picture: pixels of alpha >= kShapeAlpha get their
// straight colour at alpha 255, the rest become transparent.
QImage OpaqueLetters(const QImage& picture) {
    QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int a = qAlpha(src[x]);
            dst[x] = a >= kShapeAlpha ? (qUnpremultiply(src[x]) | 0xFF000000u) : 0u;
        }
    }
    return out;
}

// The pixels of `image` with any alpha, as runs of one row each: Y-X banded and never
// touching sideways, as QRegion::setRects and the X server want them.
std::vector<QRect> InkRuns(const QImage& image) {
    std::vector<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const int width = image.width();
        int start = -1;
        for (int x = 0; x <= width; ++x) {
            const bool ink = x < width && qAlpha(row[x]) != 0;
            if (ink && start < 0)
                start = x;
            else if (!ink && start >= 0) {
                runs.emplace_back(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    return runs;
}

QRegion RegionOf(const std::vector<QRect>& runs) {
    QRegion region;
    if (!runs.empty())
        region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

}  // namespace

TQorDeskTopLrc::TQorDeskTopLrc()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setObjectName("Velmo 桌面歌词");
    setWindowTitle("Velmo 桌面歌词");
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    QFont f("黑体");
    f.setPixelSize(64);
    setFont(f);
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = s ? s->availableGeometry() : screen;
    const WindowRect r = PlaceLyricStrip(ToWindowRect(screen), ToWindowRect(work), kDesignHeight);
    setGeometry(r.left, r.top, r.width, r.height);
    compositor_ = std::make_unique<CompositorWatch>();
    composited_ = compositor_->Active();
    connect(compositor_.get(), &CompositorWatch::ActiveChanged, this,
            &TQorDeskTopLrc::SetComposited);
}

TQorDeskTopLrc::~TQorDeskTopLrc() = default;

void TQorDeskTopLrc::SetStripHeight(int height) {
    resize(width(), height < 0 ? 0 : height);
    RestyleLater();
}

void TQorDeskTopLrc::SetOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    setWindowOpacity(opacity / 255.0);
}

void TQorDeskTopLrc::SetGradient(TColor begin, TColor end) {
    gradientBegin_ = begin;
    gradientEnd_ = end;
    RestyleLater();
}

void TQorDeskTopLrc::SetOutlineColor(TColor color) {
    outlineColor_ = color;
    RestyleLater();
}

void TQorDeskTopLrc::SetFontName(const std::string& name) {
    QFont f = font();
    f.setFamily(QString::fromStdString(name));
    setFont(f);
    RestyleLater();
}

void TQorDeskTopLrc::SetFontSize(int points) {
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    fontSize_ = points;
    RestyleLater();
}

void TQorDeskTopLrc::RestyleLater() {
    // The skin sets its values one by one; the text is drawn again once after the last.
    if (restylePending_)
        return;
    restylePending_ = true;
    QMetaObject::invokeMethod(this, &TQorDeskTopLrc::Restyle, Qt::QueuedConnection);
}

void TQorDeskTopLrc::Restyle() {
    restylePending_ = false;
    if (!lastText_.empty())
        Draw(lastText_);
}

void TQorDeskTopLrc::ShowText(const std::string& text) {
    if (text == lastText_)
        return;
    lastText_ = text;
    Draw(text);
}

bool TQorDeskTopLrc::Draw(const std::string& text) {
    const int w = width();
    const int h = height();
    const auto fail = [&](const char* status) {
        lastError_ = std::string("Gdiplus Error: ") + status;
        Trace("desktop lyrics", lastError_);
        return false;
    };
    if (w <= 0 || h <= 0 || fontSize_ <= 0)
        return fail("InvalidParameter");
    // The form font, bold, with the size in points used as pixels.
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(fontSize_);
    f.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(f);
    // Each line centred on its own; the pen reaches 1.5 pixels beyond the letters.
    const double room = w - 4.0;
    const std::vector<std::string> lines = WrapText(text, room, [&metrics](std::string_view piece) {
        return metrics.horizontalAdvance(
            QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
    });
    // The letters' coverage first: the text renderer's glyph cache makes this cheap. The
    // buffers are kept from one line to the next.
    if (coverage_.size() != QSize(w, h))
        coverage_ = QImage(w, h, QImage::Format_Alpha8);
    if (spare_.size() != QSize(w, h) || spare_.format() != QImage::Format_ARGB32_Premultiplied)
        spare_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    if (coverage_.isNull() || spare_.isNull())
        return fail("OutOfMemory");
    coverage_.fill(0);
    {
        QPainter p(&coverage_);
        p.setFont(f);
        p.setPen(Qt::black);
        double top = kTextTop;
        for (const std::string& line : lines) {
            if (top >= h)
                break;  // below the strip: never seen
            const QString q = QString::fromStdString(line);
            p.drawText(QPointF((w - metrics.horizontalAdvance(q)) / 2.0, top + metrics.ascent()),
                       q);
            top += metrics.lineSpacing();
        }
    }
    const uchar* coverage = coverage_.constBits();
    const auto stride = static_cast<std::size_t>(coverage_.bytesPerLine());
    bool drawn = false;
    for (int y = 0; y < h && !drawn; ++y)
        drawn = std::any_of(coverage + y * stride, coverage + y * stride + w,
                            [](uchar c) { return c != 0; });
    if (!drawn && !QString::fromStdString(text).trimmed().isEmpty())
        return fail("FontFamilyNotFound");

    // Begin to end over one font size downwards, mirrored beyond it; the outline of a
    // 3-pixel pen around them.
    rowColours_.resize(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        rowColours_[static_cast<std::size_t>(y)] = MirroredGradientAt(
            y, kTextTop, fontSize_, Opaque(gradientBegin_).rgba(), Opaque(gradientEnd_).rgba());
    ComposeOutlinedText(coverage, stride, w, h, rowColours_, Opaque(outlineColor_).rgba(),
                        reinterpret_cast<std::uint32_t*>(spare_.bits()),
                        static_cast<std::size_t>(spare_.bytesPerLine()) / 4);
    std::swap(picture_, spare_);
    opaqueLetters_ = composited_ ? QImage() : OpaqueLetters(picture_);
    lastError_.clear();
    ++drawCount_;
    ApplyShape();
    update();
    return true;
}

void TQorDeskTopLrc::SetComposited(bool composited) {
    if (composited == composited_)
        return;
    composited_ = composited;
    opaqueLetters_ = composited_ ? QImage() : OpaqueLetters(picture_);
    ApplyShape();
    update();
}

void TQorDeskTopLrc::ApplyShape() {
    letterRuns_ = InkRuns(Shown());
    if (letterRuns_.empty())
        letterRuns_.emplace_back(0, 0, 1, 1);  // no shape at all would mean "all of it"
    // The region itself is made only where a window shape needs it.
    letters_ = composited_ ? QRegion() : RegionOf(letterRuns_);
    if (composited_) {
        if (!mask().isEmpty())
            clearMask();
    } else {
        setMask(letters_);
    }
    // Clicks beside the letters reach the window below.
    if (isVisible())
        SetInputShape(*this, letterRuns_);
    Q_EMIT LettersChanged();
}

bool TQorDeskTopLrc::OverLetters(QPoint p) const {
    const QImage& shown = Shown();
    return shown.valid(p) && qAlpha(shown.pixel(p)) != 0;
}

void TQorDeskTopLrc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage& shown = Shown();
    if (shown.isNull())
        p.fillRect(rect(), Qt::transparent);
    else
        p.drawImage(0, 0, shown);
}

void TQorDeskTopLrc::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    SetWindowClass(*this, "Velmo 桌面歌词");
    ShowText(kSlogan);
    ApplyShape();
}

void TQorDeskTopLrc::mouseMoveEvent(QMouseEvent* event) {
    if (OverLetters(event->position().toPoint()))
        Q_EMIT LettersHovered();
    QWidget::mouseMoveEvent(event);
}

}  // namespace velmo
