// The pure rules of the skinned windows: anchoring, frame pieces, shapes, border zones
// and resizing.

#include <gtest/gtest.h>

#include "core/skin/Anchoring.h"
#include "core/skin/FramePieces.h"
#include "core/skin/ShapeRuns.h"
#include "core/skin/WindowSizing.h"

using namespace velmo;

TEST(Anchoring, EachAxisFollowsItsAnchors) {
    // A control at 40..100 in a window 200 wide, which grows to 260.
    const AnchorAxis axis = RecordAxis(40, 60, 200);
    EXPECT_EQ(axis.centre, 70);
    EXPECT_EQ(PlaceAxis(axis, true, false, 260), (AxisPlacement{40, 60}));
    EXPECT_EQ(PlaceAxis(axis, false, true, 260), (AxisPlacement{100, 60}));
    EXPECT_EQ(PlaceAxis(axis, true, true, 260), (AxisPlacement{40, 120}));
    EXPECT_EQ(PlaceAxis(axis, true, true, 100), (AxisPlacement{40, 0}));
    // Neither: the centre moves in proportion, 70 * 260 / 200 = 91.
    EXPECT_EQ(PlaceAxis(axis, false, false, 260), (AxisPlacement{61, 60}));
    // Layout always starts from the record, so going back restores the control.
    EXPECT_EQ(PlaceAxis(axis, false, false, 200), (AxisPlacement{40, 60}));
}

TEST(Anchoring, ProportionalCentresRoundHalvesAwayFromZero) {
    EXPECT_EQ(RoundedQuotient(5, 2), 3);
    EXPECT_EQ(RoundedQuotient(-5, 2), -3);
    EXPECT_EQ(RoundedQuotient(7, 4), 2);
    EXPECT_EQ(RoundedQuotient(-7, 4), -2);
    // Centre 3 in a window 2 wide growing to 3: 4.5 -> 5.
    const AnchorAxis axis = RecordAxis(2, 2, 2);
    EXPECT_EQ(PlaceAxis(axis, false, false, 3).pos, 5 - 1);
    // A negative centre rounds away from zero too: -3 * 3 / 2 = -4.5 -> -5.
    const AnchorAxis left = RecordAxis(-4, 2, 2);
    EXPECT_EQ(PlaceAxis(left, false, false, 3).pos, -5 - 1);
}

namespace {

std::vector<int> TopRowXs(const std::vector<PiecePlacement>& placements, const TSkinRect& piece) {
    std::vector<int> xs;
    for (const PiecePlacement& p : placements)
        if (p.y == 0 && p.source == piece)
            xs.push_back(p.x);
    return xs;
}

}  // namespace

TEST(FramePieces, TilesRunBetweenTheCornersWhichAreDrawnAfterThem) {
    FramePieces f;
    f.TL = {0, 0, 10, 10};
    f.SetTM({10, 0, 7, 10});
    f.TR = {20, 0, 8, 10};
    f.BL = {0, 20, 6, 6};
    f.SetBM({10, 20, 4, 6});
    f.BR = {20, 20, 9, 6};
    f.SetLM({0, 10, 5, 3});
    f.RM = {20, 10, 5, 3};
    const auto p = PlaceFramePieces(f, 40, 30);
    // TM from 10 while x <= 40 - 8.
    EXPECT_EQ(TopRowXs(p, f.TM()), (std::vector<int>{10, 17, 24, 31}));
    EXPECT_EQ(p.front(), (PiecePlacement{f.TL, 0, 0}));
    EXPECT_EQ(p[5], (PiecePlacement{f.TR, 32, 0}));
    // Sides from TL.h = 10 while y <= 30 - 6, LM and RM side by side.
    EXPECT_EQ(p[6], (PiecePlacement{f.LM(), 0, 10}));
    EXPECT_EQ(p[7], (PiecePlacement{f.RM, 35, 10}));
    EXPECT_EQ(p[14], (PiecePlacement{f.LM(), 0, 22}));
    EXPECT_EQ(p[16], (PiecePlacement{f.BL, 0, 24}));
    // BM from BL.w = 6 while x <= 40 - 9, at the bottom; BR last.
    EXPECT_EQ(p[17], (PiecePlacement{f.BM(), 6, 24}));
    EXPECT_EQ(p.back(), (PiecePlacement{f.BR, 31, 24}));
    EXPECT_EQ(p[p.size() - 2], (PiecePlacement{f.BM(), 30, 24}));
}

TEST(FramePieces, TheCentrePieceSplitsTheTopEdge) {
    FramePieces f;
    f.TL = {0, 0, 4, 4};
    f.TR = {0, 0, 4, 4};
    f.SetTM({0, 0, 6, 4});
    f.TC = {0, 0, 9, 4};
    const auto p = PlaceFramePieces(f, 41, 20);
    // m = 20 - 4 = 16: tiles at 4, 10, 16; TC at 16; tiles from 25 while x <= 37.
    EXPECT_EQ(TopRowXs(p, f.TM()), (std::vector<int>{4, 10, 16, 25, 31, 37}));
    EXPECT_EQ(TopRowXs(p, f.TC), (std::vector<int>{16}));
}

TEST(FramePieces, TilesThatWouldNotAdvanceStepByFivePixels) {
    FramePieces f;
    f.SetTM({3, 4, 0, 8});
    f.SetBM({3, 4, -2, 8});
    f.SetLM({3, 4, 8, 0});
    f.TL = {0, 0, 0, 0};
    f.TR = {0, 0, 0, 0};
    EXPECT_EQ(f.TM(), (TSkinRect{3, 4, 5, 8}));
    EXPECT_EQ(f.BM(), (TSkinRect{3, 4, 5, 8}));
    EXPECT_EQ(f.LM(), (TSkinRect{3, 4, 8, 5}));
    EXPECT_EQ(TopRowXs(PlaceFramePieces(f, 20, 20), f.TM()), (std::vector<int>{0, 5, 10, 15, 20}));
}

TEST(ShapeRuns, OnlyFullyOpaquePixelsStay) {
    TDDBitmap32 image(6, 3);
    image.Clear(0xFF102030);
    image.SetPixel(1, 0, 0xFE102030);  // alpha 254: cut
    image.SetPixel(2, 0, 0x00000000);
    image.SetPixel(4, 0, 0x80FFFFFF);
    image.SetPixel(5, 2, 0x00000000);
    // The piece (1, 0, 5, 2): runs in its own coordinates.
    const auto runs = TranslucentRuns(image, {1, 0, 5, 2});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (TRect{0, 0, 2, 1}));
    EXPECT_EQ(runs[1], (TRect{3, 0, 4, 1}));
    // Fully opaque corners leave nothing; a piece beyond the image is cut where it leaves.
    EXPECT_TRUE(TranslucentRuns(image, {0, 1, 5, 1}).empty());
    EXPECT_EQ(TranslucentRuns(image, {4, 2, 4, 1}), (std::vector<TRect>{{1, 0, 4, 1}}));
}

TEST(EdgeZones, ZonesAreTestedInOrderWithCornersFirst) {
    const int W = 300, H = 200;
    struct Case {
        int x, y;
        EdgeZone zone;
    } cases[] = {
        {W - 2, H / 2, EdgeZone::Right},
        {W - 5, H / 2, EdgeZone::None},
        {W - 5, H - 2, EdgeZone::BottomRight},
        {0, 0, EdgeZone::TopLeft},
        {6, 6, EdgeZone::TopLeft},
        {7, 6, EdgeZone::None},
        {6, H - 6, EdgeZone::BottomLeft},
        {W - 6, 5, EdgeZone::TopRight},
        {W - 6, 6, EdgeZone::None},
        {3, H / 2, EdgeZone::Left},
        {4, H / 2, EdgeZone::None},
        {W / 2, H - 3, EdgeZone::Bottom},
        {W / 2, 3, EdgeZone::Top},
        {W / 2, 4, EdgeZone::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdgeZoneAt(c.x, c.y, W, H, 6), c.zone) << c.x << "," << c.y;
}

TEST(WindowSizing, DraggedEdgesFollowWithinTheLimits) {
    const FormRect start{100, 100, 300, 200};
    const SizeLimits limits{250, 150, 400, 0};
    EXPECT_EQ(ResizedRect(start, EdgeZone::Right, 30, 99, limits), (FormRect{100, 100, 330, 200}));
    EXPECT_EQ(ResizedRect(start, EdgeZone::Right, 500, 0, limits), (FormRect{100, 100, 400, 200}));
    // Left edge: the right edge stays put, also when the minimum stops the drag.
    EXPECT_EQ(ResizedRect(start, EdgeZone::Left, -20, 0, limits), (FormRect{80, 100, 320, 200}));
    EXPECT_EQ(ResizedRect(start, EdgeZone::Left, 90, 0, limits), (FormRect{150, 100, 250, 200}));
    EXPECT_EQ(ResizedRect(start, EdgeZone::TopLeft, 10, -1000, limits),
              (FormRect{110, -900, 290, 1200}));
    // A snap moves only the dragged edge.
    const FormRect proposal{103, 100, 297, 200};
    EXPECT_EQ(SnappedResize(proposal, 100, 120, EdgeZone::Left, limits),
              (FormRect{100, 100, 300, 200}));
    EXPECT_EQ(SnappedResize({100, 100, 297, 200}, 105, 100, EdgeZone::Right, limits),
              (FormRect{100, 100, 302, 200}));
}

TEST(WindowSizing, SkinLimitsUseTheWorkAreaForZeroMaxima) {
    const SizeLimits l = SkinSizeLimits(363, 400, 0, 520, 1280, 770);
    EXPECT_EQ(l.maxWidth, 1280);
    EXPECT_EQ(l.maxHeight, 520);
    EXPECT_EQ(ConstrainExtent(300, l.minWidth, l.maxWidth), 363);  // w below minw
    EXPECT_EQ(ConstrainExtent(2000, l.minWidth, l.maxWidth), 1280);
    EXPECT_EQ(ConstrainExtent(300, 0, 0), 300);
    EXPECT_EQ(SkinSizeLimits(500, 0, 400, 0, 1280, 770).minWidth, 400);
}
