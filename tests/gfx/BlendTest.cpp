// The blend arithmetic: worked values for every variant, and every SIMD variant against
// the scalar reference over all alphas and opacities.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/gfx/BlendRoutines.h"

using namespace velmo;

namespace {

class BlendRoutinesTest : public ::testing::TestWithParam<BlendRoutines> {
  protected:
    TColor32 BlendOne(TColor32 src, TColor32 dst) const {
        GetParam().blendRow(&src, &dst, 1);
        return dst;
    }
    TColor32 BlendOneOpacity(TColor32 src, TColor32 dst, std::uint32_t opacity) const {
        GetParam().blendRowOpacity(&src, &dst, 1, opacity);
        return dst;
    }
    // The same pixel repeated over a row longer than any SIMD step, so the vector body
    // (not only the scalar tail) produces the checked value.
    TColor32 BlendInRow(TColor32 src, TColor32 dst, std::uint32_t opacity) const {
        std::vector<TColor32> s(19, src), d(19, dst);
        if (opacity == 255)
            GetParam().blendRow(s.data(), d.data(), 19);
        else
            GetParam().blendRowOpacity(s.data(), d.data(), 19, opacity);
        for (TColor32 p : d)
            EXPECT_EQ(p, d[0]);
        return d[0];
    }
};

std::string RoutineName(const ::testing::TestParamInfo<BlendRoutines>& info) {
    return info.param.name;
}

}  // namespace

TEST_P(BlendRoutinesTest, KnownValues) {
    struct Case {
        TColor32 src, dst;
        std::uint32_t opacity;
        TColor32 expected;
    } cases[] = {
        {0x80FF0000, 0xFF0000FF, 255, 0xC0800080},  // half red over blue
        {0x00123456, 0xFFABCDEF, 255, 0xFFABCDEF},  // alpha 0 leaves the destination
        {0xFF123456, 0x80ABCDEF, 255, 0xFF123456},  // alpha 255 copies, alpha included
        {0x01FFFFFF, 0x00000000, 255, 0x00010101},  // colour (255 + 128) >> 8 = 1, alpha 0
        // Master opacity 127 on an opaque pixel: weight (255 + 1) * 127 >> 8 = 127.
        {0xFFFF0000, 0xFF000000, 127, 0xFF7F0000},
        // Opacity 1, alpha 254: weight 255 * 1 >> 8 = 0, destination unchanged.
        {0xFEFFFFFF, 0xFF102030, 1, 0xFF102030},
        // Opacity 1, alpha 255: weight 1.
        {0xFFFFFFFF, 0xFF000000, 1, 0xFF010101},
        // Only the low byte of the opacity counts: 0x17F is 127.
        {0xFFFF0000, 0xFF000000, 0x17F, 0xFF7F0000},
    };
    for (const Case& c : cases) {
        const std::uint32_t master = c.opacity & 0xFF;
        const TColor32 single =
            master == 255 ? BlendOne(c.src, c.dst) : BlendOneOpacity(c.src, c.dst, c.opacity);
        EXPECT_EQ(single, c.expected) << std::hex << c.src << " on " << c.dst;
        EXPECT_EQ(BlendInRow(c.src, c.dst, master), c.expected) << std::hex << c.src;
    }
}

TEST_P(BlendRoutinesTest, MatchesScalarForEveryAlphaAndOpacity) {
    const BlendRoutines& scalar = ScalarBlendRoutines();
    std::mt19937 random(20240531);
    // Each row holds every alpha value once with random colours; the row lengths are odd
    // and the rows start one pixel into their buffers, so tails and unaligned starts are
    // covered too.
    const int lengths[] = {1, 3, 7, 9, 15, 17, 33, 255, 256, 263};
    for (int opacity = 1; opacity <= 255; ++opacity) {
        for (int length : lengths) {
            std::vector<TColor32> src(length + 1), dst(length + 1);
            for (int i = 0; i <= length; ++i) {
                const TColor32 alpha = static_cast<TColor32>((i * 97 + opacity) & 0xFF);
                src[i] = (alpha << 24) | (random() & 0xFFFFFF);
                dst[i] = random();
            }
            std::vector<TColor32> expected = dst;
            std::vector<TColor32> actual = dst;
            if (opacity == 255) {
                scalar.blendRow(src.data() + 1, expected.data() + 1, length);
                GetParam().blendRow(src.data() + 1, actual.data() + 1, length);
            } else {
                scalar.blendRowOpacity(src.data() + 1, expected.data() + 1, length, opacity);
                GetParam().blendRowOpacity(src.data() + 1, actual.data() + 1, length, opacity);
            }
            ASSERT_EQ(actual, expected) << "opacity " << opacity << " length " << length;
        }
    }
}

TEST_P(BlendRoutinesTest, RowsOfOneKindTakeTheShortcutsCorrectly) {
    // Whole vectors of transparent or opaque pixels skip the arithmetic.
    std::vector<TColor32> dst(16, 0x80405060);
    std::vector<TColor32> clear(16, 0x00FFFFFF);
    GetParam().blendRow(clear.data(), dst.data(), 16);
    EXPECT_EQ(dst, std::vector<TColor32>(16, 0x80405060));
    GetParam().blendRowOpacity(clear.data(), dst.data(), 16, 200);
    EXPECT_EQ(dst, std::vector<TColor32>(16, 0x80405060));
    std::vector<TColor32> opaque(16, 0xFF010203);
    GetParam().blendRow(opaque.data(), dst.data(), 16);
    EXPECT_EQ(dst, opaque);
}

INSTANTIATE_TEST_SUITE_P(AllVariants, BlendRoutinesTest,
                         ::testing::ValuesIn(SupportedBlendRoutines().begin(),
                                             SupportedBlendRoutines().end()),
                         RoutineName);

TEST(BlendRoutines, TheFastestSupportedVariantIsActiveAndCanBePinned) {
    const auto supported = SupportedBlendRoutines();
    ASSERT_FALSE(supported.empty());
    EXPECT_STREQ(supported.front().name, "scalar");
    EXPECT_EQ(&ActiveBlendRoutines(), &supported.back());
    {
        ScopedBlendRoutines pin(ScalarBlendRoutines());
        EXPECT_EQ(&ActiveBlendRoutines(), &ScalarBlendRoutines());
    }
    EXPECT_EQ(&ActiveBlendRoutines(), &supported.back());
}

TEST(BlendRoutines, FillWritesExactlyCountPixels) {
    std::vector<TColor32> row(8, 1);
    FillColor32(row.data() + 1, 5, 7);
    EXPECT_EQ(row, (std::vector<TColor32>{1, 7, 7, 7, 7, 7, 1, 1}));
    FillColor32(row.data(), 0, 9);
    FillColor32(row.data(), -3, 9);
    EXPECT_EQ(row[0], 1u);
}
