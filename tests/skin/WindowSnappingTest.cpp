// Snapping to the work area and to the other windows, and the main window's group move.

#include <gtest/gtest.h>

#include "core/skin/WindowSnapping.h"

using namespace velmo;

namespace {

const FormRect kWorkArea{0, 0, 1280, 770};

SnapRequest Proposal(int x, int y, int cx, int cy) {
    SnapRequest r;
    r.x = x;
    r.y = y;
    r.cx = cx;
    r.cy = cy;
    r.workArea = kWorkArea;
    return r;
}

SnapOutcome Move(std::vector<SnapForm> forms, std::size_t self, SnapRequest r) {
    return SnapPosition(forms, self, r);
}

}  // namespace

TEST(WindowSnapping, WorkAreaEdgesSnapWithin10PixelsUnlessShiftIsHeld) {
    const std::vector<SnapForm> one{{{300, 300, 200, 100}}};
    EXPECT_EQ(Move(one, 0, Proposal(10, 300, 200, 100)).x, 0);
    EXPECT_EQ(Move(one, 0, Proposal(11, 300, 200, 100)).x, 11);
    EXPECT_EQ(Move(one, 0, Proposal(-10, 300, 200, 100)).x, 0);
    EXPECT_EQ(Move(one, 0, Proposal(1075, 300, 200, 100)).x, 1080);  // right edge
    EXPECT_EQ(Move(one, 0, Proposal(300, 675, 200, 100)).y, 670);    // bottom edge
    SnapRequest shifted = Proposal(10, 5, 200, 100);
    shifted.shift = true;
    const SnapOutcome out = Move(one, 0, shifted);
    EXPECT_EQ(out.x, 10);
    EXPECT_EQ(out.y, 5);
    EXPECT_FALSE(out.releaseGroup);
    // Not in the normal state (maximised), followers and excluded forms: left alone.
    SnapRequest maximised = Proposal(10, 5, 200, 100);
    maximised.normalState = false;
    EXPECT_EQ(Move(one, 0, maximised).x, 10);
    EXPECT_EQ(Move({{{300, 300, 200, 100}, kTagExcluded}}, 0, Proposal(10, 5, 200, 100)).x, 10);
}

TEST(WindowSnapping, AWindowAttachesBesideAnotherAndLinesUpTheTops) {
    // The other window spans x 100..400, y 200..500.
    const std::vector<SnapForm> forms{{{100, 200, 300, 300}}, {{600, 100, 200, 150}}};
    // Dropped 6 pixels right of its right edge with the tops 8 apart: attached, aligned.
    SnapOutcome out = Move(forms, 1, Proposal(406, 208, 200, 150));
    EXPECT_EQ(out.x, 400);
    EXPECT_EQ(out.y, 200);
    // Tops 11 apart: attached but not aligned.
    out = Move(forms, 1, Proposal(406, 211, 200, 150));
    EXPECT_EQ(out.x, 400);
    EXPECT_EQ(out.y, 211);
    // No vertical overlap: no attachment.
    out = Move(forms, 1, Proposal(406, 520, 200, 150));
    EXPECT_EQ(out.x, 406);
    // Below it, left edges lined up; the bottoms of windows side by side too.
    out = Move(forms, 1, Proposal(95, 507, 200, 150));
    EXPECT_EQ(out.x, 100);
    EXPECT_EQ(out.y, 500);
    out = Move(forms, 1, Proposal(-195, 345, 300, 150));
    EXPECT_EQ(out.x, -200);
    EXPECT_EQ(out.y, 350);
}

TEST(WindowSnapping, OnlyVisibleBorderlessOrdinaryWindowsAreSnappedTo) {
    std::vector<SnapForm> forms{{{100, 200, 300, 300}}, {{600, 100, 200, 150}}};
    forms[0].visible = false;
    EXPECT_EQ(Move(forms, 1, Proposal(406, 208, 200, 150)).x, 406);
    forms[0].visible = true;
    forms[0].borderless = false;
    EXPECT_EQ(Move(forms, 1, Proposal(406, 208, 200, 150)).x, 406);
    forms[0].borderless = true;
    forms[0].tag = kTagExcluded;
    EXPECT_EQ(Move(forms, 1, Proposal(406, 208, 200, 150)).x, 406);
}

namespace {

// Main (leader) at 100,100 363x490; share attached to its right; lyric below it; a
// fourth window attached only to the share window; the desktop lyric strip overlapping.
std::vector<SnapForm> Desktop() {
    return {
        {{100, 100, 363, 490}, kTagLeader},
        {{463, 100, 600, 490}},              // share, right of main
        {{100, 590, 363, 155}},              // lyric, below main
        {{1063, 150, 100, 100}},             // beside share only
        {{0, 600, 1280, 80}, kTagExcluded},  // desktop lyrics
        {{900, 700, 50, 50}},                // apart from everything
    };
}

}  // namespace

TEST(WindowGroup, TheLeaderGathersWhatTouchesItTransitively) {
    EXPECT_TRUE(FormsTouch({0, 0, 10, 10}, {10, 5, 5, 5}));
    EXPECT_TRUE(FormsTouch({0, 0, 10, 10}, {10, 10, 5, 5}));  // corner to corner
    EXPECT_FALSE(FormsTouch({0, 0, 10, 10}, {11, 0, 5, 5}));
    EXPECT_FALSE(FormsTouch({0, 0, 10, 10}, {10, 11, 5, 5}));

    std::vector<SnapForm> forms = Desktop();
    FormGroup(forms, 0);
    std::vector<int> tags;
    for (const SnapForm& f : forms)
        tags.push_back(f.tag);
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 2, 2, 3, 0}));

    // A chain is followed only forwards through the list: X touches Y, which touches the
    // share window; Y is found from the share window, but X, listed before Y, is not.
    std::vector<SnapForm> chain{
        {{100, 100, 363, 490}, kTagLeader},
        {{1163, 150, 100, 100}},  // X
        {{1063, 150, 100, 100}},  // Y
        {{463, 100, 600, 490}},   // share
    };
    FormGroup(chain, 0);
    EXPECT_EQ(chain[1].tag, kTagOrdinary);
    EXPECT_EQ(chain[2].tag, kTagFollower);
    EXPECT_EQ(chain[3].tag, kTagFollower);

    // Only the leader forms a group, and releasing takes the marks back.
    std::vector<SnapForm> plain = Desktop();
    FormGroup(plain, 1);
    EXPECT_EQ(plain[2].tag, kTagOrdinary);
    ReleaseGroup(forms, 0);
    EXPECT_EQ(forms[1].tag, kTagOrdinary);
    EXPECT_EQ(forms[3].tag, kTagOrdinary);
    EXPECT_EQ(forms[4].tag, kTagExcluded);
}

TEST(WindowGroup, FollowersMoveWithTheLeaderByItsFinalDisplacement) {
    std::vector<SnapForm> forms = Desktop();
    forms[2].borderless = false;  // a bordered follower is marked but not moved
    FormGroup(forms, 0);
    EXPECT_EQ(forms[2].tag, kTagFollower);
    SnapRequest r = Proposal(150, 130, 363, 490);
    r.groupMoving = true;
    SnapOutcome out = SnapPosition(forms, 0, r);
    EXPECT_EQ(out.x, 150);
    EXPECT_EQ(out.followers, (std::vector<FollowerMove>{{1, 513, 130}, {3, 1113, 180}}));
    // The leader's right edge snaps to the left edge of the last window (x 900), which
    // comes after the followers in the list: they still move by the snapped displacement.
    r = Proposal(532, 300, 363, 490);
    r.groupMoving = true;
    out = SnapPosition(forms, 0, r);
    EXPECT_EQ(out.x, 537);
    EXPECT_EQ(out.y, 300);
    EXPECT_EQ(out.followers, (std::vector<FollowerMove>{{1, 900, 300}, {3, 1500, 350}}));
    // Shift lets the group go and the leader moves unsnapped.
    r.shift = true;
    out = SnapPosition(forms, 0, r);
    EXPECT_TRUE(out.releaseGroup);
    EXPECT_EQ(out.x, 532);
    EXPECT_TRUE(out.followers.empty());
}
