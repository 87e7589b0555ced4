/*
 * Exercises TLyricHandle as a plain list. Add and Insert store copies, Insert accepts indices from
 * 0 to Count, and GetItem and Delete refuse indices outside the stored range. Clear also resets
 * the header, and Sort handles empty and one-item lists as well as items added after Parse.
 */
#include <gtest/gtest.h>

#include "core/lyrics/LyricHandle.h"

using namespace velmo;

namespace {

// Builds an item with an empty time text; the time is in milliseconds, the unit Parse uses.
TLyricItem At(std::int32_t time, std::string text) {
    return {std::move(text), "", time};
}

TEST(LyricHandle, ListOperationsKeepOrderAndRefuseBadIndices) {
    TLyricHandle lrc;
    lrc.Add(At(1, "a"));
    lrc.Add(At(3, "c"));
    EXPECT_TRUE(lrc.Insert(1, At(2, "b")));
    EXPECT_TRUE(lrc.Insert(3, At(4, "d")));  // Count appends
    // Count is 4 here, so index 5 lies past the append position and is refused.
    EXPECT_FALSE(lrc.Insert(5, At(9, "x")));
    EXPECT_FALSE(lrc.Insert(-1, At(9, "x")));
    ASSERT_EQ(lrc.Count(), 4);
    EXPECT_EQ(lrc.GetItem(1)->Text, "b");
    EXPECT_EQ(lrc.GetItem(3)->Text, "d");
    EXPECT_FALSE(lrc.GetItem(4));
    EXPECT_FALSE(lrc.GetItem(-1));

    EXPECT_TRUE(lrc.Delete(0));
    // After "a" is deleted, three items remain (b, c and d), so index 3 is out of range.
    EXPECT_FALSE(lrc.Delete(3));
    EXPECT_EQ(lrc.GetItem(0)->Text, "b");

    // Copies go in and out: changing the caller's record changes nothing stored.
    TLyricItem mine = At(7, "mine");
    lrc.Add(mine);
    mine.Text = "changed";
    EXPECT_EQ(lrc.GetItem(3)->Text, "mine");

    lrc.Info.Ti = "t";
    lrc.Info.Offset = 5;
    lrc.Clear();
    EXPECT_EQ(lrc.Count(), 0);
    EXPECT_EQ(lrc.Info.Ti, "");
    EXPECT_EQ(lrc.Info.Offset, 0);
}

TEST(LyricHandle, SortOfOneOrNoItemsChangesNothing) {
    TLyricHandle lrc;
    lrc.Sort();
    lrc.Add(At(5, "only"));
    lrc.Sort();
    EXPECT_EQ(lrc.GetItem(0)->Text, "only");
}

TEST(LyricHandle, ItemsAddedAfterParsingSortWithTheRest) {
    // The display appends a closing line after parsing and sorts again.
    TLyricHandle lrc;
    lrc.Parse("[00:03.00]three\r\n[00:01.00]one");
    lrc.Add(At(2000, "two"));
    lrc.Sort();
    ASSERT_EQ(lrc.Count(), 3);
    EXPECT_EQ(lrc.GetItem(0)->Text, "one");
    EXPECT_EQ(lrc.GetItem(1)->Text, "two");
    EXPECT_EQ(lrc.GetItem(2)->Text, "three");
}

}  // namespace
