// The link label: click opens the trimmed address through the desktop services, hover
// switches its look.

#include <gtest/gtest.h>
#include <QDesktopServices>
#include <QTest>
#include <QUrl>

#include "controls/ControlTestSupport.h"
#include "ui/controls/TDDLinkLabel.h"

using namespace velmo;

namespace {

// Stands in for the desktop's browser: records every address it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    UrlRecorder() {
        QDesktopServices::setUrlHandler("http", this, "Open");
        QDesktopServices::setUrlHandler("https", this, "Open");
    }
    ~UrlRecorder() override {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }
    QList<QUrl> opened;

  public Q_SLOTS:
    void Open(const QUrl& url) { opened.append(url); }
};

}  // namespace

TEST(LinkLabel, ClickRaisesOnClickThenOpensTheTrimmedAddress) {
    UrlRecorder browser;
    QWidget window;
    window.resize(200, 30);
    auto* label = new TDDLinkLabel(&window);
    label->setGeometry(0, 0, 100, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<std::string> events;
    label->OnClick = [&](QWidget*) {
        events.push_back("click, opened " + std::to_string(browser.opened.size()));
    };

    label->SetURL("  https://example.org/music  ");
    QTest::mouseClick(label, Qt::LeftButton, {}, {5, 5});
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0], QUrl("https://example.org/music"));
    EXPECT_EQ(events, std::vector<std::string>{"click, opened 0"});

    label->SetURL("");
    QTest::mouseClick(label, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(browser.opened.size(), 1);  // only the click event
    EXPECT_EQ(events.size(), 2u);

    // A press that ends outside the label is no click.
    label->SetURL("https://example.org/");
    QTest::mousePress(label, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(label, Qt::LeftButton, {}, {150, 5});
    EXPECT_EQ(events.size(), 2u);
}

TEST(LinkLabel, HoverUnderlinesAndSwitchesColours) {
    QWidget window;
    window.resize(200, 50);
    auto* label = new TDDLinkLabel(&window);
    label->setGeometry(0, 0, 100, 20);
    // The defaults: blue on the button face, red when active.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(240, 240, 240));
    label->SetActiveColor(0x0000FF);      // red as 0x00BBGGRR
    label->SetActiveBackColor(0x00FF00);  // green
    label->SetNormalColor(0x000000);
    int enters = 0, leaves = 0;
    label->OnMouseEnter = [&](QWidget*) { ++enters; };
    label->OnMouseLeave = [&](QWidget*) { ++leaves; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseMove(&window, {5, 5});
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 255, 0));
    QTest::mouseMove(&window, {150, 40});
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(label->font().underline());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

#include "LinkLabelTest.moc"
