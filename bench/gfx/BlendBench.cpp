// Blend throughput in pixels per second: the row routines of every variant on 64-, 256-
// and 4096-pixel rows, and a 363 x 490 frame composed from a frame image and twenty
// sprites; each next to pixman's OVER on the same pixels (premultiplied, as pixman needs).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/gfx/BlendRoutines.h"
#include "core/gfx/TDDBitmap32.h"

using namespace velmo;

namespace {

constexpr int kFrameWidth = 363;
constexpr int kFrameHeight = 490;
constexpr int kSprites = 20;
// Used directly as the 0..255 factor by the row routines, and scaled by 257 to pixman's 16-bit
// channel range for its mask, so 200 becomes 51400 and both sides blend at the same strength.
constexpr std::uint32_t kOpacity = 200;

// Straight-alpha pixels with alpha spread evenly over 0 .. 255.
std::vector<TColor32> RandomPixels(std::size_t count, unsigned seed) {
    // Every 32 bits of a std::mt19937 draw are uniform, so each channel, alpha included, is
    // uniform over 0..255. The same seed always yields the same pixels, which lets the pixman
    // benchmarks use exactly the data the variants get.
    std::mt19937 random(seed);
    std::vector<TColor32> pixels(count);
    for (TColor32& p : pixels)
        p = random();
    return pixels;
}

// Rounds to the nearest value: for v = 200 and a = 128, (25600 + 127) / 255 = 100. Alpha 255
// leaves every channel unchanged, and alpha 0 turns the pixel into 0.
TColor32 Premultiplied(TColor32 c) {
    const std::uint32_t a = c >> 24;
    const auto scale = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (scale((c >> 16) & 0xFF) << 16) | (scale((c >> 8) & 0xFF) << 8) |
           scale(c & 0xFF);
}

std::vector<TColor32> PremultipliedCopy(const std::vector<TColor32>& pixels) {
    std::vector<TColor32> out(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        out[i] = Premultiplied(pixels[i]);
    return out;
}

// Owns a pixman image and releases it with pixman_image_unref. It does not own the pixels it
// wraps, so the vector behind them must outlive it.
struct PixmanImage {
    std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)> image{nullptr,
                                                                         &pixman_image_unref};
    PixmanImage(int w, int h, TColor32* bits)
        : image(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits, w * 4), &pixman_image_unref) {
    }
    // Takes ownership of an image made elsewhere, such as the solid-fill mask.
    explicit PixmanImage(pixman_image_t* made) : image(made, &pixman_image_unref) {}
    pixman_image_t* get() const { return image.get(); }
};

// ---- Rows -------------------------------------------------------------------------------

void RowBench(benchmark::State& state, const BlendRoutines& routines, bool withOpacity) {
    // Each iteration blends src over the result of the previous one, so dst keeps changing during
    // the run instead of being reset.
    const int n = static_cast<int>(state.range(0));
    const std::vector<TColor32> src = RandomPixels(n, 1);
    std::vector<TColor32> dst = RandomPixels(n, 2);
    for (auto _ : state) {
        if (withOpacity)
            routines.blendRowOpacity(src.data(), dst.data(), n, kOpacity);
        else
            routines.blendRow(src.data(), dst.data(), n);
        // Together with ClobberMemory this keeps the compiler from treating the blended row as
        // unused and dropping the work.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // Counting pixels as items makes the reported rate pixels per second.
    state.SetItemsProcessed(state.iterations() * n);
}

void PixmanRowBench(benchmark::State& state, bool withOpacity) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TColor32> src = PremultipliedCopy(RandomPixels(n, 1));
    std::vector<TColor32> dst = PremultipliedCopy(RandomPixels(n, 2));
    PixmanImage source(n, 1, src.data());
    PixmanImage target(n, 1, dst.data());
    // For OVER only the mask's alpha matters here, so a solid fill of alpha 200 scales the source
    // the way blendRowOpacity's factor does. A null mask gives plain OVER.
    const pixman_color_t maskColor{0, 0, 0, static_cast<std::uint16_t>(kOpacity * 257)};
    PixmanImage mask(pixman_image_create_solid_fill(&maskColor));
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source.get(), withOpacity ? mask.get() : nullptr,
                                 target.get(), 0, 0, 0, 0, 0, 0, n, 1);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- A composed frame --------------------------------------------------------------------

// Skin-like alpha: opaque inside, a soft two-pixel edge, transparent outside a rounded
// rectangle inset by `margin`.
std::vector<TColor32> SkinPicture(int w, int h, int margin, unsigned seed) {
    std::vector<TColor32> pixels = RandomPixels(static_cast<std::size_t>(w) * h, seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pixel's distance to the nearest edge, less the margin. With margin 3, x = 2
            // gives alpha 0, x = 3 gives 96, x = 4 gives 192, and x = 5 or more gives 255, away
            // from the other edges.
            const int inset = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y)) - margin;
            const std::uint32_t alpha = inset < 0 ? 0 : inset == 0 ? 96 : inset == 1 ? 192 : 255;
            TColor32& p = pixels[static_cast<std::size_t>(y) * w + x];
            // Keeps the random colour and replaces only the alpha.
            p = (p & 0x00FFFFFF) | (alpha << 24);
        }
    return pixels;
}

struct SpritePlacement {
    int x, y;
};

struct FrameScene {
    static constexpr int kSpriteW = 64;
    static constexpr int kSpriteH = 28;
    std::vector<TColor32> frame = SkinPicture(kFrameWidth, kFrameHeight, 3, 7);
    std::vector<TColor32> sprite = SkinPicture(kSpriteW, kSpriteH, 1, 8);
    std::vector<SpritePlacement> places;

    // Five columns 70 pixels apart and four rows 110 apart. The last sprite, i = 19, lands at
    // (290, 350) and ends at (354, 378), inside the 363 x 490 frame.
    FrameScene() {
        for (int i = 0; i < kSprites; ++i)
            places.push_back({10 + (i % 5) * 70, 20 + (i / 5) * 110});
    }
    // 363 * 490 = 177 870 frame pixels plus 20 * 64 * 28 = 35 840 sprite pixels gives 213 710
    // pixels blended per frame.
    long long PixelsPerFrame() const {
        return static_cast<long long>(kFrameWidth) * kFrameHeight +
               static_cast<long long>(kSprites) * kSpriteW * kSpriteH;
    }
};

void FillBitmap(TDDBitmap32& bitmap, int w, int h, const std::vector<TColor32>& pixels) {
    DecodedImage image{w, h, pixels};
    bitmap.Assign(image);
}

void FrameBench(benchmark::State& state, const BlendRoutines& routines) {
    // The routines reach the drawing only through this guard, which stays in place for the whole
    // function.
    ScopedBlendRoutines pin(routines);
    const FrameScene scene;
    TDDBitmap32 frameImage, sprite;
    FillBitmap(frameImage, kFrameWidth, kFrameHeight, scene.frame);
    FillBitmap(sprite, FrameScene::kSpriteW, FrameScene::kSpriteH, scene.sprite);
    TDDBitmap32 target(kFrameWidth, kFrameHeight);
    for (auto _ : state) {
        // Resetting the target to opaque black makes every frame start from the same pixels.
        target.Clear(0xFF000000);
        frameImage.DrawTo(target, 0, 0, frameImage.Bounds());
        for (const SpritePlacement& at : scene.places)
            sprite.DrawTo(target, at.x, at.y, sprite.Bounds());
        benchmark::DoNotOptimize(target.Bits());
    }
    state.SetItemsProcessed(state.iterations() * scene.PixelsPerFrame());
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void PixmanFrameBench(benchmark::State& state) {
    const FrameScene scene;
    // pixman needs premultiplied pixels, while the variants take straight alpha. Both start from
    // the same scene.
    std::vector<TColor32> frame = PremultipliedCopy(scene.frame);
    std::vector<TColor32> sprite = PremultipliedCopy(scene.sprite);
    std::vector<TColor32> target(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
    PixmanImage frameImage(kFrameWidth, kFrameHeight, frame.data());
    PixmanImage spriteImage(FrameScene::kSpriteW, FrameScene::kSpriteH, sprite.data());
    PixmanImage targetImage(kFrameWidth, kFrameHeight, target.data());
    for (auto _ : state) {
        std::fill(target.begin(), target.end(), 0xFF000000u);
        pixman_image_composite32(PIXMAN_OP_OVER, frameImage.get(), nullptr, targetImage.get(), 0, 0,
                                 0, 0, 0, 0, kFrameWidth, kFrameHeight);
        for (const SpritePlacement& at : scene.places)
            pixman_image_composite32(PIXMAN_OP_OVER, spriteImage.get(), nullptr, targetImage.get(),
                                     0, 0, 0, 0, at.x, at.y, FrameScene::kSpriteW,
                                     FrameScene::kSpriteH);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * scene.PixelsPerFrame());
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Each variant gets a row benchmark with and without opacity at 64, 256 and 4096 pixels, named
// like BlendRow/<name>, with pixman's rows after the variants and the frame benchmarks last.
bool RegisterAll() {
    for (const BlendRoutines& routines : SupportedBlendRoutines()) {
        const std::string name = routines.name;
        benchmark::RegisterBenchmark(("BlendRow/" + name).c_str(), RowBench, routines, false)
            ->Arg(64)
            ->Arg(256)
            ->Arg(4096);
        benchmark::RegisterBenchmark(("BlendRowOpacity/" + name).c_str(), RowBench, routines, true)
            ->Arg(64)
            ->Arg(256)
            ->Arg(4096);
    }
    benchmark::RegisterBenchmark("BlendRow/pixman", PixmanRowBench, false)
        ->Arg(64)
        ->Arg(256)
        ->Arg(4096);
    benchmark::RegisterBenchmark("BlendRowOpacity/pixman", PixmanRowBench, true)
        ->Arg(64)
        ->Arg(256)
        ->Arg(4096);
    for (const BlendRoutines& routines : SupportedBlendRoutines())
        benchmark::RegisterBenchmark(("Frame363x490/" + std::string(routines.name)).c_str(),
                                     FrameBench, routines);
    benchmark::RegisterBenchmark("Frame363x490/pixman", PixmanFrameBench);
    return true;
}

// Initialising this namespace-scope constant runs RegisterAll before main starts the benchmarks.
[[maybe_unused]] const bool kRegistered = RegisterAll();

}  // namespace
