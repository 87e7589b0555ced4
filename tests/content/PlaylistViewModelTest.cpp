// The playlist view's selection, current-entry, deletion, keyboard and drag-move rules,
// without a window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/playlist/PlaylistViewModel.h"

using namespace velmo;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// `count` entries captioned "0", "1", ... in a view `rows` rows high.
class PlaylistViewModelTest : public ::testing::Test {
  protected:
    void Fill(int count, int rows) {
        model.SetHeight(rows * TPlaylistViewModel::kItemHeight);
        TPlaylistUpdate update(model.Items());
        for (int i = 0; i < count; ++i)
            model.Items().Add().Caption = std::to_string(i);
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (int i = 0; i < model.Count(); ++i)
            out.push_back(model.Items().Items(i)->Caption);
        return out;
    }
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (int i = 0; i < model.Count(); ++i) {
            if (model.Items().Items(i)->Selected)
                out.push_back(i);
        }
        return out;
    }
    void SelectOnly(std::initializer_list<int> indices) {
        model.UnselectAll();
        for (int i : indices)
            model.Items().Items(i)->Selected = true;
    }

    TPlaylistViewModel model;
};

}  // namespace

TEST_F(PlaylistViewModelTest, SetCurrentItemAcceptsCountAndRefusesWhatLiesBeyond) {
    Fill(20, 5);
    struct Case {
        int value;
        int current;
        bool hidden;
        int top;
    };
    const Case cases[] = {
        {12, 12, false, 8},   // scrolled into view at the bottom
        {3, 3, false, 3},     // and at the top
        {20, 20, false, 15},  // Count: accepted, names no entry
        {21, -1, true, 15},   // Count + 1
        {4, 4, false, 4},    {-7, -1, true, 4},
        {-1, -1, true, 4},                        // unchanged value: nothing happens
        {9, 9, false, 5},    {-1, -1, false, 0},  // valid "none": the top stays at 0, not -1
    };
    for (const Case& c : cases) {
        model.SetCurrentItem(c.value);
        EXPECT_EQ(model.CurrentItem(), c.current) << c.value;
        EXPECT_EQ(model.CurrentHidden(), c.hidden) << c.value;
        EXPECT_EQ(model.TopIndex(), c.top) << c.value;
    }
}

TEST_F(PlaylistViewModelTest, SetCurrentItemOnAnEmptyListGivesNone) {
    model.SetHeight(70);
    EXPECT_FALSE(model.SetCurrentItem(-1));
    EXPECT_TRUE(model.SetCurrentItem(0));
    EXPECT_EQ(model.CurrentItem(), -1);
    EXPECT_TRUE(model.CurrentHidden());
}

TEST_F(PlaylistViewModelTest, DeletingThePlayingEntryLeavesTheOneBeforeItUnhighlighted) {
    Fill(6, 5);
    model.SetCurrentItem(3);
    std::vector<std::string> told;
    model.OnDeleteItem = [&](const TDDPlaylistItem& item, double) { told.push_back(item.Caption); };
    SelectOnly({1, 3});
    model.DeleteSelected(true);
    EXPECT_THAT(Captions(), ElementsAre("0", "2", "4", "5"));
    EXPECT_EQ(model.CurrentItem(), 1);  // entry "2": one for the deleted current, one below
    EXPECT_TRUE(model.CurrentHidden());
    EXPECT_THAT(told, ElementsAre("3", "1"));  // last to first
}

TEST_F(PlaylistViewModelTest, DeletingBelowTheCurrentEntryKeepsItCurrent) {
    Fill(6, 5);
    model.SetCurrentItem(4);
    SelectOnly({0, 5});
    model.DeleteSelected(true);
    EXPECT_EQ(model.Items().Items(model.CurrentItem())->Caption, "4");
    EXPECT_FALSE(model.CurrentHidden());
    // DeleteSelected(false) takes the unselected entries.
    SelectOnly({1});
    model.DeleteSelected(false);
    EXPECT_THAT(Captions(), ElementsAre("2"));
}

TEST_F(PlaylistViewModelTest, DeletingKeepsTheTopRowAndAnchorValid) {
    Fill(20, 5);
    model.Key(TPlaylistKey::End, false);  // anchor 19, top 15
    EXPECT_EQ(model.TopIndex(), 15);
    SelectOnly({16, 17, 18, 19});
    model.DeleteSelected(true);
    // The last page is shown, and the anchor that stood on the deleted last entry is gone
    // rather than left just past the end.
    EXPECT_EQ(model.TopIndex(), 11);
    EXPECT_EQ(model.SelectedIndex(), -1);
    EXPECT_FALSE(model.EnterSelected());

    model.SelectAll();
    model.DeleteSelected(true);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(model.TopIndex(), 0);
}

TEST_F(PlaylistViewModelTest, PressesWithShiftAndCtrl) {
    Fill(8, 5);
    EXPECT_TRUE(model.Press(5, false, false));  // a fresh selection may be dragged
    EXPECT_THAT(Selected(), ElementsAre(5));
    EXPECT_FALSE(model.Press(2, true, false));  // Shift: from the anchor, either direction
    EXPECT_THAT(Selected(), ElementsAre(2, 3, 4, 5));
    EXPECT_EQ(model.SelectedIndex(), 5);
    EXPECT_FALSE(model.Press(7, true, false));
    EXPECT_THAT(Selected(), ElementsAre(5, 6, 7));

    // Ctrl on a selected entry deselects it and makes it the anchor.
    EXPECT_FALSE(model.Press(6, false, true));
    EXPECT_THAT(Selected(), ElementsAre(5, 7));
    EXPECT_EQ(model.SelectedIndex(), 6);
    EXPECT_FALSE(model.Press(1, false, true));
    EXPECT_THAT(Selected(), ElementsAre(1, 5, 7));

    // A plain press on a selected entry keeps the selection, so it can be dragged.
    EXPECT_FALSE(model.Press(5, false, false));
    EXPECT_THAT(Selected(), ElementsAre(1, 5, 7));
    EXPECT_EQ(model.SelectedIndex(), 5);

    // A press on no entry clears everything; Shift then selects nothing.
    model.Press(-1, false, false);
    EXPECT_THAT(Selected(), ElementsAre());
    EXPECT_EQ(model.SelectedIndex(), -1);
    model.Press(3, true, false);
    EXPECT_THAT(Selected(), ElementsAre());
}

TEST_F(PlaylistViewModelTest, PageKeys) {
    Fill(10, 5);
    model.Key(TPlaylistKey::PageDown, false);
    EXPECT_EQ(model.SelectedIndex(), 5);
    EXPECT_EQ(model.TopIndex(), 5);  // entries 5 to 9 show
    EXPECT_THAT(Selected(), ElementsAre(5));
    model.Key(TPlaylistKey::PageDown, false);
    EXPECT_EQ(model.SelectedIndex(), 9);
    EXPECT_EQ(model.TopIndex(), 5);
    model.Key(TPlaylistKey::PageUp, false);
    EXPECT_EQ(model.SelectedIndex(), 0);
    EXPECT_EQ(model.TopIndex(), 0);

    // A list shorter than the view stays at the top.
    model.Items().Clear();
    Fill(3, 5);
    model.Key(TPlaylistKey::PageDown, false);
    EXPECT_EQ(model.SelectedIndex(), 2);
    EXPECT_EQ(model.TopIndex(), 0);
}

TEST_F(PlaylistViewModelTest, HomeAndEndWithAndWithoutShift) {
    Fill(10, 5);
    model.Press(6, false, false);
    model.Key(TPlaylistKey::End, true);
    EXPECT_THAT(Selected(), ElementsAre(6, 7, 8, 9));
    EXPECT_EQ(model.SelectedIndex(), 9);
    EXPECT_EQ(model.TopIndex(), 5);
    model.Key(TPlaylistKey::Home, false);
    EXPECT_THAT(Selected(), ElementsAre(0));
    model.Press(3, false, false);
    model.Key(TPlaylistKey::Home, true);
    EXPECT_THAT(Selected(), ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(model.TopIndex(), 0);

    // Without an anchor, Shift+End's range starts at the first entry.
    model.Press(-1, false, false);
    model.Key(TPlaylistKey::End, true);
    EXPECT_THAT(Selected(), ElementsAreArray({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(model.SelectedIndex(), 9);
}

TEST_F(PlaylistViewModelTest, UpAndDownScrollAlongAndShiftOnlyAdds) {
    Fill(10, 3);
    // No anchor: the top row is taken first.
    model.Key(TPlaylistKey::Down, false);
    EXPECT_THAT(Selected(), ElementsAre(0));
    for (int i = 0; i < 3; ++i)
        model.Key(TPlaylistKey::Down, false);
    EXPECT_EQ(model.SelectedIndex(), 3);
    EXPECT_EQ(model.TopIndex(), 1);
    EXPECT_THAT(Selected(), ElementsAre(3));

    model.Key(TPlaylistKey::Down, true);
    model.Key(TPlaylistKey::Up, true);
    EXPECT_THAT(Selected(), ElementsAre(3, 4));  // Shift never removes
    EXPECT_EQ(model.SelectedIndex(), 3);

    model.Key(TPlaylistKey::Up, false);
    model.Key(TPlaylistKey::Up, false);
    EXPECT_EQ(model.SelectedIndex(), 1);
    EXPECT_EQ(model.TopIndex(), 1);
    model.Key(TPlaylistKey::Up, false);
    EXPECT_EQ(model.SelectedIndex(), 0);
    EXPECT_EQ(model.TopIndex(), 0);
    model.Key(TPlaylistKey::Up, false);  // at the first entry: stays
    EXPECT_EQ(model.SelectedIndex(), 0);

    model.Key(TPlaylistKey::End, false);
    model.Key(TPlaylistKey::Down, false);  // at the last entry: stays
    EXPECT_EQ(model.SelectedIndex(), 9);

    // An anchor scrolled out of view restarts from the top row.
    model.SetTopIndex(2);
    model.Key(TPlaylistKey::Up, false);
    EXPECT_EQ(model.SelectedIndex(), 2);
    EXPECT_THAT(Selected(), ElementsAre(2));
}

TEST_F(PlaylistViewModelTest, KeysAndEnterDoNothingOnAnEmptyList) {
    model.SetHeight(70);
    for (TPlaylistKey key : {TPlaylistKey::PageUp, TPlaylistKey::PageDown, TPlaylistKey::Home,
                             TPlaylistKey::End, TPlaylistKey::Up, TPlaylistKey::Down})
        EXPECT_FALSE(model.Key(key, true));
    EXPECT_FALSE(model.EnterSelected());
    EXPECT_EQ(model.SelectedIndex(), -1);
    EXPECT_EQ(model.TopIndex(), 0);
}

TEST_F(PlaylistViewModelTest, EnterAndDoubleClickMakeAnEntryCurrent) {
    Fill(5, 5);
    model.SetCurrentItem(9);  // beyond Count: hidden
    model.Press(2, false, false);
    EXPECT_TRUE(model.EnterSelected());
    EXPECT_EQ(model.CurrentItem(), 2);
    EXPECT_FALSE(model.CurrentHidden());
    EXPECT_TRUE(model.Activate(4));
    EXPECT_EQ(model.CurrentItem(), 4);
    EXPECT_FALSE(model.Activate(-1));
    EXPECT_EQ(model.CurrentItem(), 4);
}

TEST_F(PlaylistViewModelTest, DraggingEntriesToANewPlace) {
    struct Case {
        std::vector<int> selected;
        int target;
        int current;
        std::vector<std::string> order;
        std::string currentCaption;
    };
    const Case cases[] = {
        {{2, 3}, 0, 1, {"2", "3", "0", "1", "4"}, "1"},
        {{2, 3}, -1, 3, {"0", "1", "4", "2", "3"}, "3"},  // below the last row: appended
        {{0}, 5, 0, {"1", "2", "3", "4", "0"}, "0"},
        {{1, 4}, 3, 4, {"0", "2", "1", "4", "3"}, "4"},
        {{1}, 2, -1, {"0", "1", "2", "3", "4"}, ""},  // before itself: nothing moves
    };
    int deletions = 0;
    for (const Case& c : cases) {
        model.OnDeleteItem = nullptr;
        model.Items().Clear();
        Fill(5, 5);
        model.SetCurrentItem(c.current);
        for (int i : c.selected)
            model.Items().Items(i)->Selected = true;
        deletions = 0;
        model.OnDeleteItem = [&](const TDDPlaylistItem&, double) { ++deletions; };
        model.MoveSelectionTo(c.target);
        EXPECT_EQ(Captions(), c.order) << "target " << c.target;
        EXPECT_THAT(Selected(), ElementsAre());
        if (c.current >= 0)
            EXPECT_EQ(model.Items().Items(model.CurrentItem())->Caption, c.currentCaption);
        else
            EXPECT_EQ(model.CurrentItem(), -1);
        EXPECT_EQ(deletions, 0);  // moving deletes no song
    }
}

TEST_F(PlaylistViewModelTest, DragOverMarksTheRowAndEndDragMovesOrResets) {
    Fill(5, 6);
    model.Press(3, false, false);
    model.Press(4, true, false);
    EXPECT_FALSE(model.DragOver(-3, 100));  // above the list: no marker
    EXPECT_TRUE(model.Reorganising());
    EXPECT_EQ(model.DropY(), -1);
    EXPECT_TRUE(model.DragOver(20, 100));
    EXPECT_EQ(model.DropY(), 14);
    EXPECT_TRUE(model.DragOver(75, 100));  // below the last entry: the end
    EXPECT_EQ(model.DropY(), 70);
    model.EndDrag(true, 1);
    EXPECT_THAT(Captions(), ElementsAre("0", "3", "4", "1", "2"));
    EXPECT_FALSE(model.Reorganising());
    EXPECT_EQ(model.DropY(), -1);

    // A press and release without dragging over the list keeps only the anchor selected.
    model.SelectAll();
    model.Press(2, false, false);
    model.EndDrag(false, -1);
    EXPECT_THAT(Selected(), ElementsAre(2));
    EXPECT_THAT(Captions(), ElementsAre("0", "3", "4", "1", "2"));
}
