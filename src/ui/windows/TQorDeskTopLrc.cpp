#include "ui/windows/TQorDeskTopLrc.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/base/Trace.h"
#include "core/lyrics/OutlinedText.h"
#include "core/lyrics/TextWrap.h"
#include "core/shell/DesktopLyricPlacement.h"
#include "ui/desktop/WaylandLayerStrip.h"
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
    out.setDevicePixelRatio(picture.devicePixelRatio());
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

// The units of the window with ink under them in `image` (of `ratio` pixels a unit), as
// runs of one row each: Y-X banded and never touching sideways, as QRegion::setRects and
// the X server want them. A unit counts when any of its pixels has alpha.
std::vector<QRect> InkRuns(const QImage& image, qreal ratio) {
    std::vector<QRect> runs;
    if (image.isNull())
        return runs;
    if (ratio < 1.0)
        ratio = 1.0;
    const int unitsWide = static_cast<int>(std::ceil(image.width() / ratio));
    const int unitsHigh = static_cast<int>(std::ceil(image.height() / ratio));
    std::vector<char> ink(static_cast<std::size_t>(unitsWide));
    for (int uy = 0; uy < unitsHigh; ++uy) {
        std::fill(ink.begin(), ink.end(), 0);
        const int y0 = static_cast<int>(std::floor(uy * ratio));
        const int y1 = std::min(image.height(), static_cast<int>(std::ceil((uy + 1) * ratio)));
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(row[x]) != 0)
                    ink[static_cast<std::size_t>(
                        std::min(unitsWide - 1, static_cast<int>(x / ratio)))] = 1;
        }
        int start = -1;
        for (int x = 0; x <= unitsWide; ++x) {
            const bool on = x < unitsWide && ink[static_cast<std::size_t>(x)];
            if (on && start < 0)
                start = x;
            else if (!on && start >= 0) {
                runs.emplace_back(start, uy, x - start, 1);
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
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        ChooseWaylandLayer();
}

TQorDeskTopLrc::~TQorDeskTopLrc() = default;

void TQorDeskTopLrc::ChooseWaylandLayer() {
    std::string whyNot;
    layer_ = WaylandLayerStrip::Create(whyNot);
    if (!layer_) {
        // A Wayland client cannot place an ordinary window nor keep it above the others.
        Trace("desktop lyrics", "an ordinary window: " + whyNot);
        placementNotice_ =
            "此桌面环境（Wayland）不支持将桌面歌词固定在屏幕底部并置于最上层（没有 "
            "wlr-layer-shell），桌面歌词以普通窗口显示；以 X11 或 XWayland "
            "（QT_QPA_PLATFORM=xcb）运行可获得完整效果。";
        return;
    }
    Trace("desktop lyrics", "on the compositor's overlay layer, anchored to the bottom edge");
    // Qt's window stands for the strip (its size, its state, its events) without showing.
    setAttribute(Qt::WA_DontShowOnScreen);
    connect(layer_.get(), &WaylandLayerStrip::PointerMoved, this, [this](QPoint p) {
        if (OverLetters(p))
            Q_EMIT LettersHovered();
    });
    connect(layer_.get(), &WaylandLayerStrip::PointerPressed, this, [this](QPoint p, unsigned) {
        if (OverLetters(p))
            Q_EMIT LettersPressed();
    });
}

void TQorDeskTopLrc::PlaceLayer() {
    if (!layer_ || !isVisible())
        return;
    // Its distance from the screen's left edge and from the bottom of the work area: the
    // compositor keeps it clear of panels by itself.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect screenArea = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = s ? s->availableGeometry() : screenArea;
    const QRect g = geometry();
    layer_->Show({g.width(), g.height(), g.x() - screenArea.x(),
                  std::max(0, work.y() + work.height() - (g.y() + g.height()))});
}

void TQorDeskTopLrc::SetStripHeight(int height) {
    resize(width(), height < 0 ? 0 : height);
    RestyleLater();
}

void TQorDeskTopLrc::SetOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    setWindowOpacity(opacity / 255.0);
    if (layer_)
        layer_->SetOpacity(opacity);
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
    // Drawn with the screen's own pixels: on a high-density screen the letters, their
    // outline and the gradient are as many pixels larger as the screen has per unit.
    const qreal ratio = std::max<qreal>(devicePixelRatioF(), 1.0);
    const int w = static_cast<int>(std::ceil(width() * ratio));
    const int h = static_cast<int>(std::ceil(height() * ratio));
    const int textTop = static_cast<int>(std::lround(kTextTop * ratio));
    const int fontPixels = static_cast<int>(std::lround(fontSize_ * ratio));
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
    f.setPixelSize(fontPixels);
    f.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(f);
    // Each line centred on its own; the pen reaches 1.5 pixels beyond the letters.
    const double room = w - 4.0 * ratio;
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
        double top = textTop;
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
            y, textTop, fontPixels, Opaque(gradientBegin_).rgba(), Opaque(gradientEnd_).rgba());
    ComposeOutlinedText(coverage, stride, w, h, rowColours_, Opaque(outlineColor_).rgba(),
                        reinterpret_cast<std::uint32_t*>(spare_.bits()),
                        static_cast<std::size_t>(spare_.bytesPerLine()) / 4,
                        std::max(1, static_cast<int>(std::lround(ratio))));
    spare_.setDevicePixelRatio(ratio);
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
    letterRuns_ = InkRuns(Shown(), Shown().devicePixelRatio());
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
    if (layer_) {
        layer_->SetInputRegion(letterRuns_);
        layer_->SetPicture(Shown());
    }
    Q_EMIT LettersChanged();
}

bool TQorDeskTopLrc::OverLetters(QPoint p) const {
    // The picture has the screen's pixels; any of those under the unit counts.
    const QImage& shown = Shown();
    const qreal ratio = shown.devicePixelRatio();
    const int left = static_cast<int>(std::floor(p.x() * ratio));
    const int top = static_cast<int>(std::floor(p.y() * ratio));
    const int right = std::max(left + 1, static_cast<int>(std::ceil((p.x() + 1) * ratio)));
    const int bottom = std::max(top + 1, static_cast<int>(std::ceil((p.y() + 1) * ratio)));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (shown.valid(x, y) && qAlpha(shown.pixel(x, y)) != 0)
                return true;
    return false;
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
    PlaceLayer();
    ShowText(kSlogan);
    ApplyShape();
}

void TQorDeskTopLrc::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (layer_)
        layer_->Hide();
}

void TQorDeskTopLrc::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    PlaceLayer();
}

void TQorDeskTopLrc::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceLayer();
}

void TQorDeskTopLrc::mousePressEvent(QMouseEvent* event) {
    if (OverLetters(event->position().toPoint()))
        Q_EMIT LettersPressed();
    QWidget::mousePressEvent(event);
}

void TQorDeskTopLrc::mouseMoveEvent(QMouseEvent* event) {
    if (OverLetters(event->position().toPoint()))
        Q_EMIT LettersHovered();
    QWidget::mouseMoveEvent(event);
}

}  // namespace velmo
