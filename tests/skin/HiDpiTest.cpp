// The player on a high-density screen: one 1600 × 1000 screen at the device pixel ratio
// the test is run with (VELMO_TEST_SCALE: 1, 1.5 or 2, set by its CTest entry). Every
// window opens inside the screen's available geometry, a stored strip position from
// another layout comes back onto it, the skin's "@2x" images are taken from a ratio of 1.5
// on, and at twice the scale the picture drawn from them shows what the one-unit images
// show, state by state.

#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/TempDir.h"
#include "ui/base/QtMainThread.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/forms/TDDWindow.h"
#include "ui/windows/TQorDeskTopLrc.h"
#include "ui/windows/TQorLrc.h"
#include "ui/windows/TQorMain.h"
#include "ui/windows/TQorShare.h"

namespace velmo::test {
namespace {

double TestScale() {
    const char* s = std::getenv("VELMO_TEST_SCALE");
    return s && *s ? std::atof(s) : 1.0;
}

// The QApplication of the program, on an offscreen screen of 1600 × 1000 pixels at the
// test's scale; nothing of the caller's own scaling settings counts.
class HiDpiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        const std::string config = dir_.file("screens.json");
        std::ofstream(config) << R"({"screens": [{"name": "hidpi", "x": 0, "y": 0,
            "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96}]})";
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        ::setenv("QT_SCALE_FACTOR", std::to_string(TestScale()).c_str(), 1);
        for (const char* v : {"QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                              "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI"})
            ::unsetenv(v);
        static int argc = 1;
        static char arg0[] = "test_hidpi";
        static char* argv[] = {arg0, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    TempDir dir_;
    std::unique_ptr<QApplication> app_;
};
[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new HiDpiEnvironment);

bool Inside(const QRect& window, const QRect& area) {
    return area.contains(window.topLeft()) && area.contains(window.bottomRight());
}

class HiDpiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("VELMO_DATA_DIR", dir.file("data/").c_str(), 1);
        ::setenv("VELMO_AUDIO", "null", 1);
    }
    void TearDown() override { Stop(); }
    // Closes the window and lets its workers end; another may be started after.
    void Stop() {
        if (main)
            main->close();
        workers->shutdown();
        main.reset();
        workers = std::make_unique<WorkerRegistry>(mainThread);
    }
    // The main window from `programFolder` (holding skin/), shown and painted.
    TQorMain& Start(const std::string& programFolder = VELMO_PROGRAM_DIR) {
        MainWindowContext context;
        context.mainThread = &mainThread;
        context.workers = workers.get();
        context.executablePath = programFolder + "/velmo";
        context.documentsFolder = dir.file("docs");
        context.showStartPage = [](const std::string&) {};
        main = std::make_unique<TQorMain>(context);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return main->StartupFinished(); }));
        return *main;
    }
    QRect Available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    TempDir dir;
    QtMainThread mainThread;
    std::unique_ptr<WorkerRegistry> workers = std::make_unique<WorkerRegistry>(mainThread);
    std::unique_ptr<TQorMain> main;
};

TEST_F(HiDpiTest, TheScreenIsWhatTheTestAskedFor) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_NEAR(screen->devicePixelRatio(), TestScale(), 0.01);
    EXPECT_NEAR(screen->geometry().width() * screen->devicePixelRatio(), 1600, 2);
}

// At twice the scale on 1600 × 1000 the main and share windows, centred as a pair, once
// put the main window at x = -162 pixels.
TEST_F(HiDpiTest, FirstStartOpensEveryWindowInside) {
    TQorMain& m = Start();
    const QRect area = Available();
    EXPECT_TRUE(Inside(m.frameGeometry(), area)) << "main at " << m.x() << "," << m.y();
    EXPECT_GE(m.x(), area.x());
    EXPECT_TRUE(Inside(m.Share()->geometry(), area) || m.Share()->width() > area.width())
        << "share at " << m.Share()->x() << "," << m.Share()->y();
    EXPECT_GE(m.Share()->x(), area.x());
    EXPECT_TRUE(Inside(m.Lrc()->geometry(), area) || m.Lrc()->height() > area.height())
        << "lyric window at " << m.Lrc()->x() << "," << m.Lrc()->y();
    EXPECT_TRUE(Inside(m.DeskTopLrc()->geometry(), area));
}

// A strip stored under another layout (a second screen to the right, now gone) comes
// back onto the screen instead of staying where nobody sees it.
TEST_F(HiDpiTest, AStoredStripPositionOffEveryScreenComesBack) {
    dir.write("data/Velmo.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MainConfig><Window>"
              "<DLRC LEFT=\"4000\" TOP=\"3000\"/></Window></MainConfig>\n");
    TQorMain& m = Start();
    EXPECT_TRUE(Inside(m.DeskTopLrc()->geometry(), Available()))
        << m.DeskTopLrc()->x() << "," << m.DeskTopLrc()->y();
}

TEST_F(HiDpiTest, TheSkinsImagesMatchTheScreen) {
    TQorMain& m = Start();
    const int expected = TestScale() >= 1.5 ? 2 : 1;
    EXPECT_EQ(m.DDWindow1->Image().Scale(), expected);
    EXPECT_EQ(m.btn_play->Image().Scale(), expected);
    EXPECT_EQ(m.Lrc()->DDWindow1->Image().Scale(), expected);
}

// The control's picture at the window's size: the screen's pixels scaled down smoothly.
QImage Shown(QWidget& widget) {
    const QPixmap grab = widget.grab();
    return grab.toImage()
        .scaled(widget.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// Mean difference of the colour channels, 0 .. 255.
double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

struct StatePictures {
    QImage screen;  // the window as the screen's pixels show it
    QImage window, normal, hovered, pressed;
};

StatePictures Pictures(TQorMain& m) {
    StatePictures s;
    s.screen = m.grab().toImage().convertToFormat(QImage::Format_RGB32);
    s.window = Shown(m);
    TDDCheckedButton& play = *m.btn_play;
    play.SetFade(0);
    s.normal = Shown(play);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(&play, &enter);
    s.hovered = Shown(play);
    QTest::mousePress(&play, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    s.pressed = Shown(play);
    QTest::mouseRelease(&play, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    return s;
}

// The program folder's skins copied, with or without their "@2x" images.
std::string CopyProgramFolder(TempDir& dir, const std::string& name, bool dense) {
    namespace fs = std::filesystem;
    const fs::path to = dir.file(name);
    for (const auto& e : fs::recursive_directory_iterator(fs::path(VELMO_PROGRAM_DIR) / "skin")) {
        const fs::path rel = fs::relative(e.path(), VELMO_PROGRAM_DIR);
        if (e.is_directory())
            fs::create_directories(to / rel);
        else if (dense || e.path().filename().string().find("@2x") == std::string::npos)
            fs::copy_file(e.path(), to / rel);
    }
    return to.string();
}

TEST_F(HiDpiTest, TwiceTheScaleDrawsTheSameStatesAsOnce) {
    if (TestScale() < 1.5)
        GTEST_SKIP() << "the @2x images are taken from a ratio of 1.5";
    const std::string plainFolder = CopyProgramFolder(dir, "plain", false);
    const std::string denseFolder = CopyProgramFolder(dir, "dense", true);
    Start(plainFolder);
    ASSERT_EQ(main->DDWindow1->Image().Scale(), 1) << "a skin without @2x images";
    const StatePictures once = Pictures(*main);
    Stop();
    Start(denseFolder);
    ASSERT_EQ(main->DDWindow1->Image().Scale(), 2);
    const StatePictures twice = Pictures(*main);
    // The same picture, scaled down (text and edges drawn finer, so not pixel for pixel).
    EXPECT_LT(MeanDifference(once.window, twice.window), 6.0);
    EXPECT_LT(MeanDifference(once.normal, twice.normal), 10.0);
    EXPECT_LT(MeanDifference(once.hovered, twice.hovered), 10.0);
    EXPECT_LT(MeanDifference(once.pressed, twice.pressed), 10.0);
    // ...and each state its own picture.
    EXPECT_GT(MeanDifference(twice.normal, twice.hovered), 1.0);
    EXPECT_GT(MeanDifference(twice.hovered, twice.pressed), 1.0);
    // At the screen's own pixels the finer picture is not the enlarged one.
    ASSERT_EQ(once.screen.size(), twice.screen.size());
    EXPECT_GT(MeanDifference(once.screen, twice.screen), 0.2);
}

}  // namespace
}  // namespace velmo::test
