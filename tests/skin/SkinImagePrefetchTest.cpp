// The start skin's images decoded ahead on a worker: what is taken matches what loading
// the file gives, a failed or unstarted image is left to the caller, and a worker racing
// the caller never hands over a wrong or half-made image.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/gfx/GfxError.h"
#include "core/gfx/TDDBitmap32.h"
#include "core/skin/SkinImagePrefetch.h"
#include "support/TempDir.h"

using namespace velmo;

namespace {

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 24-bit bottom-up BMP of one colour.
std::string SolidBmp(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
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
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            out += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
        out.append(stride - w * 3, '\0');
    }
    return out;
}

class SkinImagePrefetchTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        dir_.write(name, bytes);
        return dir_.file(name);
    }

    test::TempDir dir_;
};

TEST_F(SkinImagePrefetchTest, DecodedImagesAreHandedOverAndFailuresLeftToTheCaller) {
    const std::string good = Write("frame.bmp", SolidBmp(5, 3, 10, 20, 30));
    const std::string damaged = Write("damaged.bmp", "BM not really");
    const std::string missing = dir_.file("missing.bmp");
    SkinImagePrefetch prefetch;
    prefetch.Decode({good, damaged, missing}, {});

    TDDBitmap32 image;
    image.SetOpacity(77);
    ASSERT_TRUE(prefetch.Take(good, image));
    TDDBitmap32 loaded;
    loaded.LoadFromFile(good);
    ASSERT_EQ(image.Width(), 5);
    ASSERT_EQ(image.Height(), 3);
    EXPECT_EQ(std::vector<TColor32>(image.Bits(), image.Bits() + 15),
              std::vector<TColor32>(loaded.Bits(), loaded.Bits() + 15));
    EXPECT_EQ(image.Opacity(), 77u);  // as after loading the file
    // Taken once: a second skin load reads the file again.
    EXPECT_FALSE(prefetch.Take(good, image));

    // The caller loads these itself and so reports them as it always did.
    for (const std::string& path : {damaged, missing}) {
        SCOPED_TRACE(path);
        TDDBitmap32 untouched(2, 2);
        EXPECT_FALSE(prefetch.Take(path, untouched));
        EXPECT_EQ(untouched.Width(), 2);
        EXPECT_THROW(untouched.LoadFromFile(path), GfxError);
    }
}

TEST_F(SkinImagePrefetchTest, WhatTheCallerClaimedFirstOrAfterClosingIsNeverDecoded) {
    const std::string first = Write("a.bmp", SolidBmp(2, 2, 1, 2, 3));
    const std::string second = Write("b.bmp", SolidBmp(2, 2, 4, 5, 6));
    SkinImagePrefetch prefetch;
    TDDBitmap32 image;
    EXPECT_FALSE(prefetch.Take(first, image));  // the worker has not begun
    prefetch.Decode({first, second}, {});
    EXPECT_FALSE(prefetch.Take(first, image));  // claimed: the worker passed it over
    EXPECT_TRUE(image.IsEmpty());
    prefetch.Close();
    EXPECT_FALSE(prefetch.Take(second, image));
    EXPECT_TRUE(image.IsEmpty());

    SkinImagePrefetch stopped;
    std::stop_source stop;
    stop.request_stop();
    stopped.Decode({first}, stop.get_token());
    EXPECT_FALSE(stopped.Take(first, image));
}

// Whichever side gets to an image first, the caller ends with the file's pixels.
TEST_F(SkinImagePrefetchTest, ARacingWorkerHandsOverWholeImagesOrNone) {
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i)
        paths.push_back(Write("img" + std::to_string(i) + ".bmp",
                              SolidBmp(40 + i, 30, static_cast<std::uint8_t>(i), 0, 0)));
    for (int round = 0; round < 5; ++round) {
        SkinImagePrefetch prefetch;
        std::thread worker([&] { prefetch.Decode(paths, {}); });
        for (int i = 39; i >= 0; --i) {
            TDDBitmap32 image;
            if (!prefetch.Take(paths[i], image))
                image.LoadFromFile(paths[i]);
            ASSERT_EQ(image.Width(), 40 + i);
            EXPECT_EQ(image.Pixel(39 + i, 29), 0xFF000000u | (static_cast<TColor32>(i) << 16));
        }
        prefetch.Close();
        worker.join();
    }
}

TEST(MainWindowImagePaths, OnlyTheMainWindowsImagesEachOnceTheWindowFirst) {
    const std::string skin = R"(<?xml version="1.0" encoding="UTF-8"?>
<tarsel.skin ver="3.0">
  <window id="main" w="300" h="200" filename="frame_main.png">
    <button id="play" filename="btn_play.png"/>
    <button id="next" filename="btn_play.png"/>
    <label id="timer" font="x"/>
  </window>
  <window id="share" filename="frame_share.png">
    <button id="back" filename="btn_back.png"/>
  </window>
</tarsel.skin>)";
    EXPECT_EQ(MainWindowImagePaths(skin, "/skins/Blue/"),
              (std::vector<std::string>{"/skins/Blue/frame_main.png", "/skins/Blue/btn_play.png"}));
    EXPECT_TRUE(MainWindowImagePaths("not a skin", "/skins/Blue/").empty());
}

}  // namespace
