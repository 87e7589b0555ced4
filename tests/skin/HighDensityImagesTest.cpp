// A skin's images for high-density screens: where "name@2x" lies, which screens take it,
// and the loader (and the start's prefetch) taking it with scale 2 while the element's
// rectangles stay in units, falling back to the one-unit image where it is missing or
// damaged.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/gfx/TDDBitmap32.h"
#include "core/skin/SkinAttributes.h"
#include "core/skin/SkinFileReader.h"
#include "core/skin/SkinImagePrefetch.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 24-bit BMP of one grey.
std::string GreyBmp(int w, int h, std::uint8_t v) {
    const int stride = (w * 3 + 3) / 4 * 4;
    std::string out = "BM";
    PutLe(out, 54 + stride * h, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, w, 4);
    PutLe(out, h, 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    for (int i = 0; i < 6; ++i)
        PutLe(out, 0, 4);
    out.append(static_cast<std::size_t>(stride * h), static_cast<char>(v));
    return out;
}

}  // namespace

TEST(HighDensityImages, NamesAndScales) {
    EXPECT_EQ(HighDensityImagePath("/s/Default/btn_play.png"), "/s/Default/btn_play@2x.png");
    EXPECT_EQ(HighDensityImagePath("/s/D/art/a.b.png"), "/s/D/art/a.b@2x.png");
    EXPECT_EQ(HighDensityImagePath("/s/D.x/frame"), "/s/D.x/frame@2x");
    EXPECT_EQ(HighDensityImagePath("/s/D/.png"), "/s/D/.png@2x");
    EXPECT_EQ(SkinImageScale(1.0), 1);
    EXPECT_EQ(SkinImageScale(1.25), 1);
    EXPECT_EQ(SkinImageScale(1.5), 2);
    EXPECT_EQ(SkinImageScale(2.0), 2);
    EXPECT_EQ(SkinImageScale(3.0), 2);
}

TEST(HighDensityImages, TheLoaderTakesTheTwiceImageWhereThereIsOne) {
    test::TempDir dir;
    dir.write("skin/a.bmp", GreyBmp(4, 2, 0x10));
    dir.write("skin/a@2x.bmp", GreyBmp(8, 4, 0x20));
    dir.write("skin/b.bmp", GreyBmp(4, 2, 0x30));  // no @2x
    dir.write("skin/c.bmp", GreyBmp(4, 2, 0x40));
    dir.write("skin/c@2x.bmp", "damaged");
    const std::string folder = dir.file("skin/");
    const auto load = [&](const char* file, int scale) {
        SkinElement e;
        e.name = "button";
        e.attributes = {{"filename", file}};
        TDDBitmap32 image;
        SkinAttributes(e, folder, nullptr, scale).LoadImage(image);
        return std::make_pair(image.Scale(), image.Pixel(0, 0) & 0xFF);
    };
    EXPECT_EQ(load("a.bmp", 2), std::make_pair(2, 0x20u));
    EXPECT_EQ(load("a.bmp", 1), std::make_pair(1, 0x10u));
    EXPECT_EQ(load("b.bmp", 2), std::make_pair(1, 0x30u));
    EXPECT_EQ(load("c.bmp", 2), std::make_pair(1, 0x40u));

    // The start's prefetch decodes what the loader will take.
    const std::string skin =
        "<tarsel.skin ver=\"3.0\"><window id=\"main\" filename=\"a.bmp\">"
        "<button id=\"play\" filename=\"b.bmp\"/></window></tarsel.skin>";
    EXPECT_EQ(MainWindowImagePaths(skin, folder, 2),
              (std::vector<std::string>{folder + "a@2x.bmp", folder + "b.bmp"}));
    EXPECT_EQ(MainWindowImagePaths(skin, folder, 1),
              (std::vector<std::string>{folder + "a.bmp", folder + "b.bmp"}));
}
