/*
 * Checks the about box: its version text, the skin details read from a skin.xml written to a
 * temporary folder, and the wordmark drawn in several font families. It also checks the placement
 * of every label at two application font sizes, and which skin addresses become links. Each test
 * builds its own TfrmAbout from the skin file path and a server address and inspects it through
 * its accessors, without clicking anything.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>

#include "Version.h"
#include "support/TempDir.h"
#include "ui/about/TfrmAbout.h"
#include "ui/controls/TDDLinkLabel.h"

using namespace velmo;

TEST(AboutBox, VersionAndSkinDescription) {
    EXPECT_EQ(TfrmAbout::VersionText("2.0.1.15"), "版本 v2.0.1.15");
    test::TempDir dir;
    dir.write("skin.xml",
              "<tarsel.skin ver=\"3.0\"><info><name>Jade</name><email>a@b.c</email>"
              "<homepage>http://example.com/</homepage></info></tarsel.skin>");
    // The dialog reads the skin file given here, not the one in the program folder.
    TfrmAbout about(dir.file("skin.xml"), "http://127.0.0.1:8080/");
    EXPECT_EQ(about.windowTitle(), "关于 Velmo");
    EXPECT_EQ(about.size(), QSize(444, 304));
    // VELMO_VERSION is joined to the prefix as a string literal at compile time, so this follows
    // the build's own version.
    EXPECT_EQ(about.VersionLabel()->text().toStdString(), "版本 v" VELMO_VERSION);
    EXPECT_EQ(about.SkinInfo().name, "Jade");
    // This skin file has no version element, so the version comes back empty.
    EXPECT_EQ(about.SkinInfo().version, "");
}

namespace {

// Whether any pixel of column x has ink.
bool ColumnHasInk(const QImage& image, int x) {
    // A pixel counts as ink when its alpha is not zero, so the transparent background never
    // counts.
    for (int y = 0; y < image.height(); ++y)
        if (qAlpha(image.pixel(x, y)) != 0)
            return true;
    return false;
}

}  // namespace

TEST(AboutBox, TheWordmarkIsWholeInAnyFace) {
    // The last name matches no installed font, so the logo must also hold when Qt falls back to
    // another face.
    for (const char* family : {"Tahoma", "DejaVu Sans", "Noto Sans CJK SC", "No Such Face"}) {
        SCOPED_TRACE(family);
        const QImage logo = TfrmAbout::Logo(family).toImage();
        // Ink stops short of the right edge: the last letter is not cut.
        EXPECT_FALSE(ColumnHasInk(logo, logo.width() - 1));
        // Column 40 lies inside the drawn word, so an empty image fails here instead of passing
        // the edge check above.
        EXPECT_TRUE(ColumnHasInk(logo, 40)) << "the wordmark is drawn";
    }
}

TEST(AboutBox, NoTextIsClippedAndEachCaptionSharesItsValuesBaseline) {
    test::TempDir dir;
    dir.write(
        "skin.xml",
        "<tarsel.skin ver=\"3.0\"><info><name>一个名字相当长的皮肤 Midnight Blue</name>"
        "<version>1.0.0.1234</version><author>Velmo 皮肤工作室</author>"
        "<email>someone.with.a.long.name@example.com</email>"
        "<homepage>https://example.com/skins/midnight-blue/</homepage>"
        "<comment>一段很长的说明文字，会在备注里折行显示。A long comment that wraps over "
        "several lines in the comment field of the about box.</comment></info></tarsel.skin>");
    // At both pixel sizes the dialog must be at least 444 × 304, with every label fully inside it.
    for (int appPixels : {12, 18}) {
        SCOPED_TRACE(appPixels);
        QFont appFont = QApplication::font();
        // The application font is global, so the original is kept and restored at the end of each
        // pass.
        const QFont saved = appFont;
        appFont.setPixelSize(appPixels);
        QApplication::setFont(appFont);
        TfrmAbout about(dir.file("skin.xml"), "http://127.0.0.1:8080/");
        about.show();
        EXPECT_GE(about.width(), 444);
        EXPECT_GE(about.height(), 304);
        EXPECT_EQ(about.LogoLabel()->width(), about.LogoLabel()->pixmap().width());
        for (QLabel* label : about.findChildren<QLabel*>()) {
            SCOPED_TRACE(label->text().toStdString());
            // Wrapping labels are checked by their height for their width, other labels by their
            // width against their size hint.
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            else
                EXPECT_GE(label->width(), label->sizeHint().width());
            // mapTo converts the label's origin to dialog coordinates, so labels inside nested
            // widgets are compared with the dialog's own rectangle.
            const QRect inDialog(label->mapTo(&about, QPoint(0, 0)), label->size());
            EXPECT_TRUE(about.rect().contains(inDialog));
        }
        for (const auto& [caption, value] : about.FieldLabels()) {
            SCOPED_TRACE(caption->text().toStdString());
            EXPECT_EQ(caption->font(), value->font());
            // Chinese captions and Latin values: one baseline all the same.
            EXPECT_EQ(
                caption->y() + caption->contentsMargins().top() +
                    TfrmAbout::FirstLineAscent(caption),
                value->y() + value->contentsMargins().top() + TfrmAbout::FirstLineAscent(value));
            // A caption's right edge may not pass the left edge of its value, so a caption never
            // overlaps its value.
            EXPECT_LE(caption->geometry().right(), value->x());
        }
        QApplication::setFont(saved);
    }
}

TEST(AboutBox, SkinLinksOpenOnlyWebAndMailAddresses) {
    test::TempDir dir;
    dir.write("skin.xml",
              "<tarsel.skin ver=\"3.0\"><info><email>a@b.c</email>"
              "<homepage>file:///etc/passwd</homepage></info></tarsel.skin>");
    TfrmAbout about(dir.file("skin.xml"), "http://127.0.0.1:8080/");
    // The email address becomes a link by gaining a mailto: prefix.
    EXPECT_EQ(about.EmailLink()->URL(), "mailto:a@b.c");
    // A homepage with a file: address gets no link at all.
    EXPECT_EQ(about.HomepageLink()->URL(), "");
    EXPECT_EQ(about.HomepageLink()->text(), "file:///etc/passwd") << "the text still shows";
}
