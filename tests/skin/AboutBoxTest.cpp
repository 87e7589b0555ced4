#include <gtest/gtest.h>

#include <QLabel>

#include "Version.h"
#include "support/TempDir.h"
#include "ui/about/TfrmAbout.h"

using namespace velmo;

TEST(AboutBox, VersionAndSkinDescription) {
    EXPECT_EQ(TfrmAbout::VersionText("2.0.1.15"), "版本 v2.0.1.15");
    test::TempDir dir;
    dir.write("skin.xml",
              "<tarsel.skin ver=\"3.0\"><info><name>Jade</name><email>a@b.c</email>"
              "<homepage>http://example.com/</homepage></info></tarsel.skin>");
    TfrmAbout about(dir.file("skin.xml"), "http://127.0.0.1:8080/");
    EXPECT_EQ(about.windowTitle(), "关于 Velmo");
    EXPECT_EQ(about.size(), QSize(444, 304));
    EXPECT_EQ(about.VersionLabel()->text().toStdString(), "版本 v" VELMO_VERSION);
    EXPECT_EQ(about.SkinInfo().name, "Jade");
    EXPECT_EQ(about.SkinInfo().version, "");
}
