/*
 * Tests the playlist sort. Each test fills a TDDPlaylistItems that is bound to a CountingOwner and
 * calls Sort with a kind byte and, where needed, a seed. It then checks the entry order, the
 * owner's view fields, and the change and delete events the owner counted. The fixture gives each
 * test a fresh owner and list. The file-based tests build their own list over a temporary folder,
 * so that real sizes and modification times reach FileSizeForSort, ModifiedDaysForSort and
 * ComparePlaylistItems.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "PlaylistTestSupport.h"
#include "core/playlist/PlaylistItems.h"
#include "core/playlist/PlaylistSort.h"
#include "support/TempDir.h"

using namespace velmo;
using test::AddCaptions;
using test::Captions;
using Strings = std::vector<std::string>;

namespace {

// The kind bytes that Sort and ComparePlaylistItems take. One test also passes 7, which none of
// these names.
constexpr std::uint8_t kCaption = 0, kFileName = 1, kFileSize = 2, kModified = 3, kLength = 4,
                       kReverse = 5, kShuffle = 6;

class PlaylistSort : public testing::Test {
  protected:
    // Declared before items because items is built with a reference to it, and members are
    // constructed in declaration order.
    test::CountingOwner owner;
    TDDPlaylistItems items{owner};
};

TEST_F(PlaylistSort, EmptyListChangesNothingAndRaisesNothing) {
    // The first three fields are TopIndex, SelectedIndex and CurrentItem, as the checks below read
    // them. With no entries, the sort must leave every one of them unchanged.
    owner.Fields = {3, 1, 2, 10, false};
    items.Sort(kCaption);
    EXPECT_EQ(owner.changes, 0);
    EXPECT_EQ(owner.Fields.TopIndex, 3);
    EXPECT_EQ(owner.Fields.SelectedIndex, 1);
    EXPECT_EQ(owner.Fields.CurrentItem, 2);
}

TEST_F(PlaylistSort, EveryKindKeepsTheCurrentEntryAndClearsTheSelection) {
    // Runs every named kind plus 7. Each pass rebuilds the list, so one kind's result never feeds
    // the next.
    for (std::uint8_t kind = 0; kind <= 7; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind));
        items.Clear();
        AddCaptions(items, {"d", "b", "e", "a", "c"});
        for (int i = 0; i < items.Count(); ++i) {
            // Gives distinct lengths so the length kind has a strict order: d=0.5, b=0.4, e=0.3,
            // a=0.2, c=0.1.
            items.Items(i)->LongTime = 0.1 * (5 - i);
            // These paths do not exist, so the size and date kinds meet only missing files. The
            // test still requires that "e" stays current.
            items.Items(i)->FileName = "/no/such/" + items.Items(i)->Caption;
        }
        items.Items(1)->Selected = true;
        items.Items(4)->Selected = true;
        // CurrentItem 2 is "e" in d,b,e,a,c. After the sort it must point at "e" wherever "e"
        // lands.
        owner.Fields = {2, 4, 2, -1, false};  // "e" plays
        owner.changes = 0;
        owner.deleted.clear();

        // The second argument is the seed, which the shuffle test shows decides the permutation.
        items.Sort(kind, 42);

        // ASSERT rather than EXPECT, so a -1 stops the pass before Items(-1) is read.
        ASSERT_GE(owner.Fields.CurrentItem, 0);
        EXPECT_EQ(items.Items(owner.Fields.CurrentItem)->Caption, "e");
        EXPECT_EQ(owner.Fields.SelectedIndex, -1);
        EXPECT_EQ(owner.Fields.TopIndex, 0);
        EXPECT_FALSE(owner.Fields.Reorganising);
        // Exactly one change event per sort, however many entries moved.
        EXPECT_EQ(owner.changes, 1);
        EXPECT_TRUE(owner.deleted.empty()) << "rebuilding raises no delete events";
        for (int i = 0; i < items.Count(); ++i) {
            EXPECT_FALSE(items.Items(i)->Selected);
            EXPECT_FALSE(items.Items(i)->WasCurrent);
            // Each entry's Index() must equal its new position, so the sort renumbers every entry.
            EXPECT_EQ(items.Items(i)->Index(), i);
        }
        // Sorting a copy of the captions proves the result is a permutation of the five distinct
        // captions.
        Strings sorted = Captions(items);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (Strings{"a", "b", "c", "d", "e"})) << "nothing lost or doubled";
    }
}

TEST_F(PlaylistSort, CurrentItemPastTheEndNamesNoEntry) {
    // The view accepts CurrentItem == Count; a sort must not touch a missing entry.
    AddCaptions(items, {"b", "a"});
    // 2 equals Count() here, one past the last index.
    owner.Fields.CurrentItem = 2;
    items.Sort(kCaption);
    EXPECT_EQ(owner.Fields.CurrentItem, -1);
    EXPECT_EQ(Captions(items), (Strings{"a", "b"}));
}

TEST_F(PlaylistSort, TextKindsFoldOnlyAsciiLettersToUpperCase) {
    // Folding to upper case puts "[" and "_" after the letters; Chinese bytes go last.
    const Strings texts = {"b", "_x", "A", "Z", "\xE4\xB8\xAD", "[y"};
    // After folding, the order follows byte values: A(0x41), b as B(0x42), Z(0x5A), [(0x5B),
    // _(0x5F), then the multi-byte text, whose first byte is 0xE4.
    const Strings expected = {"A", "b", "Z", "[y", "_x", "\xE4\xB8\xAD"};
    for (std::uint8_t kind : {kCaption, kFileName}) {
        items.Clear();
        {
            // The update guard is held across the adds and ends at the inner closing brace, before
            // Sort runs, just as in AddCaptions.
            TPlaylistUpdate update(items);
            for (const std::string& t : texts) {
                TDDPlaylistItem& e = items.Add();
                (kind == kCaption ? e.Caption : e.FileName) = t;
            }
        }
        items.Sort(kind);
        Strings got;
        for (int i = 0; i < items.Count(); ++i)
            got.push_back(kind == kCaption ? items.Items(i)->Caption : items.Items(i)->FileName);
        EXPECT_EQ(got, expected) << "kind " << int(kind);
    }
    TDDPlaylistItem lower, upper;
    lower.Caption = "abc";
    upper.Caption = "ABC";
    // Folding makes "abc" and "ABC" compare equal (0) instead of ordering them by byte value.
    EXPECT_EQ(ComparePlaylistItems(kCaption, lower, upper), 0);
}

TEST_F(PlaylistSort, ByLengthPutsNeverPlayedStreamsFirst) {
    AddCaptions(items, {"long", "stream", "short"});
    items.Items(0)->LongTime = 0.003;
    // Its 0 is below the files' 0.001 and 0.003, so ascending length puts it first.
    items.Items(1)->ISURL = true;  // LongTime 0 until it plays
    items.Items(2)->LongTime = 0.001;
    items.Sort(kLength);
    EXPECT_EQ(Captions(items), (Strings{"stream", "short", "long"}));
}

TEST_F(PlaylistSort, ReversingTwiceRestoresTheOrder) {
    AddCaptions(items, {"3", "1", "4", "1b", "5"});
    owner.Fields.CurrentItem = 1;
    // A plain reversal, not a sort: the two "1" captions are not reordered by value. Index i moves
    // to n-1-i.
    items.Sort(kReverse);
    EXPECT_EQ(Captions(items), (Strings{"5", "1b", "4", "1", "3"}));
    // The current "1" was at index 1 and moves to 5-1-1 = 3.
    EXPECT_EQ(owner.Fields.CurrentItem, 3);
    items.Sort(kReverse);
    EXPECT_EQ(Captions(items), (Strings{"3", "1", "4", "1b", "5"}));
    EXPECT_EQ(owner.Fields.CurrentItem, 1);
}

TEST_F(PlaylistSort, ShuffleDrawsAPermutationFromItsSeed) {
    Strings original;
    for (int i = 0; i < 50; ++i)
        original.push_back(std::to_string(i));
    AddCaptions(items, original);
    // The EXPECT_NE relies on seed 7 not producing the identity order for fifty entries.
    items.Sort(kShuffle, 7);
    const Strings first = Captions(items);
    EXPECT_NE(first, original);
    Strings sorted = first;
    std::sort(sorted.begin(), sorted.end());
    Strings expected = original;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);

    // Rebuilt from the same captions, so the second shuffle starts from the same order as the
    // first.
    items.Clear();
    AddCaptions(items, original);
    items.Sort(kShuffle, 7);
    EXPECT_EQ(Captions(items), first) << "the same seed gives the same order";
}

TEST(PlaylistSortFiles, BySizeCountsMissingFilesAndFoldersAsMinusOne) {
    test::TempDir dir;
    dir.write("big", std::string(300, 'x'));
    dir.write("small", "x");
    // A zero-byte file reports 0, distinct from the -1 given to entries with no size.
    dir.write("empty", "");
    dir.write("folder/inside", "x");
    EXPECT_EQ(FileSizeForSort(dir.file("big")), 300);
    EXPECT_EQ(FileSizeForSort(dir.file("empty")), 0);
    EXPECT_EQ(FileSizeForSort(dir.file("folder")), -1);
    EXPECT_EQ(FileSizeForSort(dir.file("missing")), -1);

    test::CountingOwner owner;
    TDDPlaylistItems items(owner);
    for (const char* name : {"big", "missing", "small", "empty", "folder"}) {
        TDDPlaylistItem& e = items.Add();
        e.Caption = name;
        e.FileName = dir.file(name);
    }
    items.Sort(kFileSize);
    const Strings got = Captions(items);
    // Only the last three are checked. "missing" and "folder" both count as -1, and the test does
    // not fix their order between themselves.
    EXPECT_EQ(Strings(got.begin() + 2, got.end()), (Strings{"empty", "small", "big"}));
}

// Setting tm_isdst to -1 lets mktime work out daylight saving, so each stamp falls on the stated
// local day and hour.
std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void SetModified(const std::string& path, std::time_t when) {
    // Both entries, access time and modification time, are set to the same second.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(PlaylistSortFiles, ByModificationTimeComparesCalendarDays) {
    test::TempDir dir;
    for (const char* name : {"morning", "evening", "next_day"})
        dir.write(name, "x");
    // 00:30 and 23:30 of one day, then 00:10 of the next day: only 40 minutes after "evening", but
    // a different calendar day.
    SetModified(dir.file("morning"), LocalTime(2024, 3, 5, 0, 30));
    SetModified(dir.file("evening"), LocalTime(2024, 3, 5, 23, 30));
    SetModified(dir.file("next_day"), LocalTime(2024, 3, 6, 0, 10));

    auto entry = [&](const char* name) {
        TDDPlaylistItem e;
        e.FileName = dir.file(name);
        return e;
    };
    // Nearly 23 hours apart on the same day compares 0. Forty minutes across midnight compares -1.
    EXPECT_EQ(ComparePlaylistItems(kModified, entry("morning"), entry("evening")), 0);
    EXPECT_EQ(ComparePlaylistItems(kModified, entry("evening"), entry("next_day")), -1);
    EXPECT_EQ(ComparePlaylistItems(kModified, entry("next_day"), entry("morning")), 1);
    // A missing file counts as day 0, below any real date, so it compares lower.
    EXPECT_EQ(ComparePlaylistItems(kModified, entry("missing"), entry("morning")), -1);
    EXPECT_EQ(ModifiedDaysForSort(dir.file("missing")), 0);
    // 2024-03-05 is day 45356 after 1899-12-30.
    EXPECT_EQ(static_cast<long>(ModifiedDaysForSort(dir.file("evening"))), 45356);
}

}  // namespace
