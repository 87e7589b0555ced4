/*
 * Checks the TDDPlaylistItems collection and its entries. It covers positions and indices under
 * insert and delete, and the events and field resets sent to the owner. It also covers batching of
 * change notices by update nesting, copying entries and collections, the StrLength cut, and ids
 * that still find an entry after the list moves. A CountingOwner records each notice and each
 * deleted entry so the tests can count them.
 */
#include <gtest/gtest.h>

#include "PlaylistTestSupport.h"
#include "core/playlist/PlaylistItems.h"

using namespace velmo;
using test::AddCaptions;
using test::Captions;
using Strings = std::vector<std::string>;

namespace {

TEST(PlaylistItems, NewEntryIsEmpty) {
    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    // Add returns an entry that already knows its collection and its position.
    const TDDPlaylistItem& e = items.Add();
    EXPECT_TRUE(e.Caption.empty() && e.FileName.empty() && e.Title.empty() && e.Artist.empty() &&
                e.Alum.empty() && e.StrLength.empty());
    EXPECT_FALSE(e.ISURL || e.Selected || e.WasCurrent);
    EXPECT_EQ(e.LongTime, 0);
    EXPECT_EQ(e.Index(), 0);
    EXPECT_EQ(e.Collection(), &items);
}

TEST(PlaylistItems, InsertAndDeleteKeepIndicesAndRefuseBadPositions) {
    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    AddCaptions(items, {"a", "c"});
    // Insert takes positions 0 to Count. After a and c, inserting at 1 gives a, b, c. Inserting at
    // 3, which equals Count, appends d. Positions 5 and -1 are out of range and give null.
    items.Insert(1)->Caption = "b";
    items.Insert(3)->Caption = "d";  // Count appends
    EXPECT_EQ(items.Insert(5), nullptr);
    EXPECT_EQ(items.Insert(-1), nullptr);
    EXPECT_EQ(Captions(items), (Strings{"a", "b", "c", "d"}));
    for (int i = 0; i < items.Count(); ++i)
        EXPECT_EQ(items.Items(i)->Index(), i);

    EXPECT_TRUE(items.Delete(1));
    // After the delete only three entries remain, so position 3 is out of range and the delete is
    // refused.
    EXPECT_FALSE(items.Delete(3));
    EXPECT_EQ(items.Items(3), nullptr);
    EXPECT_EQ(items.Items(-1), nullptr);
    EXPECT_EQ(Captions(items), (Strings{"a", "c", "d"}));
    EXPECT_EQ(items.Items(2)->Index(), 2);
}

TEST(PlaylistItems, DeleteRaisesTheEventButLeavesTheOwnersIndicesAlone) {
    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    AddCaptions(items, {"a", "b", "c"});
    items.Items(1)->LongTime = 0.5;
    owner.Fields.CurrentItem = 2;
    owner.Fields.SelectedIndex = 2;
    owner.Fields.TopIndex = 1;

    // The owner is told the deleted entry's caption and length, but its current, selected and top
    // positions stay as they were set.
    items.Delete(1);
    EXPECT_EQ(owner.deleted, Strings{"b"});
    EXPECT_EQ(owner.deletedLengths, std::vector<double>{0.5});
    EXPECT_EQ(owner.Fields.CurrentItem, 2);
    EXPECT_EQ(owner.Fields.SelectedIndex, 2);
    EXPECT_EQ(owner.Fields.TopIndex, 1);

    // While the owner is reorganising, deletes send no event.
    owner.Fields.Reorganising = true;
    items.Delete(0);
    EXPECT_EQ(owner.deleted, Strings{"b"}) << "no event while reorganising";
}

TEST(PlaylistItems, ClearResetsTheOwnerAndDeletesFromTheLast) {
    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    AddCaptions(items, {"a", "b", "c"});
    // The owner's fields are set away from their reset values so the resets below can be seen.
    owner.Fields = {4, 2, 1, 30, false};
    owner.changes = 0;

    // Clear deletes from the last entry back, with an event for each, and sends one change notice.
    // It resets top to 0 and selection, current item and drop position to -1.
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(owner.deleted, (Strings{"c", "b", "a"}));
    EXPECT_EQ(owner.changes, 1);
    EXPECT_EQ(owner.Fields.TopIndex, 0);
    EXPECT_EQ(owner.Fields.SelectedIndex, -1);
    EXPECT_EQ(owner.Fields.CurrentItem, -1);
    EXPECT_EQ(owner.Fields.DropY, -1);
}

TEST(PlaylistItems, NestedUpdatesNotifyOnceAtTheOutermostEnd) {
    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    items.Add();
    EXPECT_EQ(owner.changes, 1) << "outside an update every change notifies";

    owner.changes = 0;
    items.BeginUpdate();
    items.Add();
    {
        TPlaylistUpdate inner(items);
        items.Add();
        items.Delete(0);
        items.Items(0)->Caption = "x";
        items.Changed();
    }
    EXPECT_EQ(owner.changes, 0);
    items.EndUpdate();
    EXPECT_EQ(owner.changes, 1);

    items.EndUpdate();  // unbalanced: ignored
    EXPECT_EQ(items.UpdateCount(), 0);
    EXPECT_EQ(owner.changes, 1);
}

TEST(PlaylistItems, CopiesCarryEveryFieldAndStayDetached) {
    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    TDDPlaylistItem& e = items.Add();
    e.Caption = "t - a";
    e.FileName = "/m/t.mp3";
    e.Title = "t";
    e.Artist = "a";
    e.Alum = "album";
    e.ISURL = true;
    e.LongTime = 0.25;
    e.StrLength = "06:00";
    e.Selected = true;
    e.WasCurrent = true;

    // A copy belongs to no collection and has index -1, but it keeps the same Id.
    const TDDPlaylistItem copy = e;
    EXPECT_EQ(copy.Collection(), nullptr);
    EXPECT_EQ(copy.Index(), -1);
    EXPECT_EQ(copy.Id(), e.Id());

    TDDPlaylistItem& target = items.Add();
    // Assign copies every field, including the selection and current flags, but the target keeps
    // its own position.
    target.Assign(copy);
    EXPECT_EQ(target.Alum, "album");
    EXPECT_EQ(target.Caption, "t - a");
    EXPECT_EQ(target.FileName, "/m/t.mp3");
    EXPECT_EQ(target.Title, "t");
    EXPECT_EQ(target.Artist, "a");
    EXPECT_TRUE(target.ISURL && target.Selected && target.WasCurrent);
    EXPECT_EQ(target.LongTime, 0.25);
    EXPECT_EQ(target.StrLength, "06:00");
    EXPECT_EQ(target.Index(), 1) << "assigning does not move the target";
}

TEST(PlaylistItems, AssignFromAnotherCollectionCopiesAllEntries) {
    test::CountingOwner ownerA;
    test::CountingOwner ownerB;
    TDDPlaylistItems a(ownerA);
    TDDPlaylistItems b(ownerB);
    AddCaptions(a, {"x", "y"});
    AddCaptions(b, {"old"});
    ownerB.Fields.CurrentItem = 0;
    ownerB.changes = 0;

    // Assigning a whole collection replaces b's entries with copies, resets its owner's current
    // item to -1, and notifies once. Later changes to a do not reach b.
    b.Assign(a);
    EXPECT_EQ(Captions(b), (Strings{"x", "y"}));
    EXPECT_EQ(ownerB.Fields.CurrentItem, -1);
    EXPECT_EQ(ownerB.changes, 1);
    a.Items(0)->Caption = "changed";
    EXPECT_EQ(b.Items(0)->Caption, "x");
}

TEST(PlaylistItems, StrLengthIsCutAt255BytesWithoutSplittingACharacter) {
    TDDPlaylistItem e;
    std::string text(254, 'x');
    text += "\xE4\xB8\xAD";  // 中 would straddle byte 255
    // 254 bytes plus a three-byte character makes 257, and a cut at 255 would split the character.
    // The whole character is dropped instead, leaving 254 bytes.
    e.SetStrLength(text);
    EXPECT_EQ(e.StrLength, std::string(254, 'x'));
}

TEST(PlaylistItems, AnEntryIsFoundAgainByIdAfterTheListChanged) {
    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    AddCaptions(items, {"c", "a", "b"});
    // The Id stays with the entry through an insert before it and a sort. Once the entry is
    // deleted, IndexOfId gives -1.
    const TPlaylistItemId id = items.Items(0)->Id();
    items.Insert(0)->Caption = "first";
    EXPECT_EQ(items.IndexOfId(id), 1);
    items.Sort(0);
    EXPECT_EQ(items.Items(items.IndexOfId(id))->Caption, "c");
    items.Delete(items.IndexOfId(id));
    EXPECT_EQ(items.IndexOfId(id), -1);
}

TEST(PlaylistItems, DestroyingTheCollectionRaisesNoEvents) {
    test::CountingOwner owner;
    {
        TDDPlaylistItems items(owner);
        // Entries dropped when the collection is destroyed raise no deletion events.
        AddCaptions(items, {"a", "b"});
    }
    EXPECT_TRUE(owner.deleted.empty());
}

}  // namespace
