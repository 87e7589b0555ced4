// The desktop lyric strip run natively on Wayland (QT_QPA_PLATFORM=wayland), against a
// headless compositor the program starts (VELMO_TEST_COMPOSITOR, set by its CTest entry):
// under sway, which offers the layer shell, the strip floats on the overlay layer anchored
// to the bottom edge, its letters take the pointer and beside them the window below gets
// the clicks; under weston, which does not, the strip is an ordinary window and the main
// window's status line says why, once.

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <optional>

#include "desktoplrc/WaylandCompositor.h"
#include "support/TempDir.h"
#include "ui/base/QtMainThread.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorMain.h"

namespace velmo::test {
namespace {

constexpr int kOutputWidth = 1280;
constexpr int kOutputHeight = 800;
constexpr TColor kRed = 0x000000FF;  // 0x00BBGGRR
constexpr TColor kYellow = 0x0000FFFF;
constexpr TColor kBlue = 0x00FF0000;

std::string CompositorKind() {
    const char* kind = std::getenv("VELMO_TEST_COMPOSITOR");
    return kind && *kind ? kind : "sway";
}

WaylandCompositor* compositor = nullptr;

// The compositor, then the QApplication on it.
class WaylandEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        compositor_ =
            std::make_unique<WaylandCompositor>(CompositorKind(), kOutputWidth, kOutputHeight);
        if (!compositor_->Error().empty())
            return;
        compositor = compositor_.get();
        ::setenv("WAYLAND_DISPLAY", compositor_->Socket().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "wayland", 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("QT_SCALE_FACTOR");
        ::unsetenv("QT_WAYLAND_SHELL_INTEGRATION");
        static int argc = 1;
        static char arg0[] = "test_desktoplrc_wayland";
        static char* argv[] = {arg0, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        app_.reset();
        compositor = nullptr;
        compositor_.reset();
    }
    std::string Error() const { return compositor_ ? compositor_->Error() : "not started"; }

  private:
    TempDir runtime_;
    std::unique_ptr<WaylandCompositor> compositor_;
    std::unique_ptr<QApplication> app_;
};
WaylandEnvironment* const kEnvironment =
    static_cast<WaylandEnvironment*>(::testing::AddGlobalTestEnvironment(new WaylandEnvironment));

// A plain window that counts the presses it gets, and where.
class WindowBelow : public QWidget {
  public:
    WindowBelow() {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0, 160, 0));
        setPalette(p);
    }
    int presses = 0;
    QPoint last;

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        ++presses;
        last = e->position().toPoint();
    }
};

class WaylandStripTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!compositor)
            GTEST_SKIP() << "no compositor: " << kEnvironment->Error();
    }
    void Style(TQorDeskTopLrc& strip) {
        strip.SetFontName("Noto Sans CJK SC");
        strip.SetFontSize(48);
        strip.SetGradient(kRed, kYellow);
        strip.SetOutlineColor(kBlue);
        QTest::qWait(50);
    }
};

bool Reddish(QRgb c) {
    return qRed(c) > 200 && qBlue(c) < 90 && qGreen(c) < 250;
}

// Where the letters' fill shows on a screenshot: the bounding box of strip-coloured
// pixels.
QRect LetterBox(const QImage& shot) {
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (Reddish(shot.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// A pixel of the picture well inside a letter, and one of the strip beside every letter.
std::optional<QPoint> Find(const QImage& picture, bool onLetter) {
    for (int y = 8; y + 8 < picture.height(); ++y)
        for (int x = 8; x + 8 < picture.width(); ++x) {
            bool all = true;
            for (int dy = -3; dy <= 3 && all; ++dy)
                for (int dx = -3; dx <= 3 && all; ++dx) {
                    const int a = qAlpha(picture.pixel(x + dx, y + dy));
                    all = onLetter ? a == 255 : a == 0;
                }
            if (all)
                return QPoint(x, y);
        }
    return std::nullopt;
}

TEST_F(WaylandStripTest, FloatsAnchoredToTheBottomAndOnlyItsLettersTakeThePointer) {
    if (CompositorKind() != "sway")
        GTEST_SKIP() << "the layer shell is sway's";
    WindowBelow below;
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    TQorDeskTopLrc strip;
    ASSERT_TRUE(strip.OnLayerShell());
    EXPECT_TRUE(strip.PlacementNotice().empty());
    Style(strip);
    int hovered = 0, pressed = 0;
    QObject::connect(&strip, &TQorDeskTopLrc::LettersHovered, [&] { ++hovered; });
    QObject::connect(&strip, &TQorDeskTopLrc::LettersPressed, [&] { ++pressed; });
    strip.show();
    strip.ShowText("Velmo 歌词 ABC");
    QTest::qWait(600);

    TempDir dir;
    ASSERT_TRUE(compositor->Screenshot(dir.file("shot.png")));
    const QImage shot(QString::fromStdString(dir.file("shot.png")));
    ASSERT_FALSE(shot.isNull());
    const QRect letters = LetterBox(shot);
    ASSERT_FALSE(letters.isEmpty()) << "no letters on the screen";
    // On the bottom edge, over the window below, 25 pixels in from the left as a strip
    // the screen's width less 50.
    const int stripTop = kOutputHeight - strip.height();
    EXPECT_GE(letters.top(), stripTop);
    EXPECT_LT(letters.bottom(), kOutputHeight);
    EXPECT_EQ(strip.width(), kOutputWidth - 50);
    EXPECT_GE(letters.left(), 25);
    shot.save(QString::fromStdString(dir.file("keep.png")));
    if (const char* keep = std::getenv("VELMO_TEST_SCREENSHOT"))
        shot.save(QString::fromLatin1(keep));

    VirtualPointer pointer(compositor->Socket(), kOutputWidth, kOutputHeight);
    ASSERT_TRUE(pointer.Ready());
    const std::optional<QPoint> onLetter = Find(strip.Picture(), true);
    const std::optional<QPoint> beside = Find(strip.Picture(), false);
    ASSERT_TRUE(onLetter && beside);
    const QPoint stripOrigin(25, stripTop);

    // On the letters: the strip takes the pointer and the click.
    pointer.MoveTo(stripOrigin.x() + onLetter->x(), stripOrigin.y() + onLetter->y());
    QTest::qWait(200);
    pointer.Click();
    QTest::qWait(300);
    EXPECT_GT(hovered, 0);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(below.presses, 0);

    // Beside them, inside the strip's rectangle: the window below gets the click.
    pointer.MoveTo(stripOrigin.x() + beside->x(), stripOrigin.y() + beside->y());
    QTest::qWait(200);
    pointer.Click();
    QTest::qWait(300);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(below.presses, 1);
    EXPECT_NEAR(below.last.y(), stripOrigin.y() + beside->y(), 2);

    // Hidden, it takes nothing.
    strip.hide();
    QTest::qWait(200);
    pointer.MoveTo(stripOrigin.x() + onLetter->x(), stripOrigin.y() + onLetter->y());
    pointer.Click();
    QTest::qWait(300);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(below.presses, 2);
}

TEST_F(WaylandStripTest, WithoutTheLayerShellAnOrdinaryWindowSaysWhy) {
    if (CompositorKind() == "sway")
        GTEST_SKIP() << "sway offers the layer shell";
    TQorDeskTopLrc strip;
    EXPECT_FALSE(strip.OnLayerShell());
    EXPECT_NE(strip.PlacementNotice().find("wlr-layer-shell"), std::string::npos);
    Style(strip);
    strip.show();
    strip.ShowText("Velmo 歌词");
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&strip));
    EXPECT_EQ(strip.LastError(), "");
    EXPECT_GT(strip.DrawCount(), 0);
}

// The whole player natively on Wayland starts, shows and closes without a crash; the
// status line tells once why the strip cannot float where there is no layer shell.
TEST_F(WaylandStripTest, ThePlayerRunsNativelyAndTellsWhyOnce) {
    TempDir dir;
    ::setenv("VELMO_DATA_DIR", dir.file("data/").c_str(), 1);
    ::setenv("VELMO_AUDIO", "null", 1);
    QtMainThread mainThread;
    WorkerRegistry workers(mainThread);
    MainWindowContext context;
    context.mainThread = &mainThread;
    context.workers = &workers;
    context.executablePath = VELMO_PROGRAM_DIR "/velmo";
    context.documentsFolder = dir.file("docs");
    context.showStartPage = [](const std::string&) {};
    auto main = std::make_unique<TQorMain>(context);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->StartupFinished(); }));
    QTest::qWait(300);
    const bool layered = CompositorKind() == "sway";
    EXPECT_EQ(main->DeskTopLrc()->OnLayerShell(), layered);
    EXPECT_TRUE(main->DeskTopLrc()->isVisible());
    const QString status = main->lbl_stack->text();
    EXPECT_EQ(status.count(QStringLiteral("wlr-layer-shell")), layered ? 0 : 1)
        << status.toStdString();
    main->close();
    workers.shutdown();
    main.reset();
}

}  // namespace
}  // namespace velmo::test
