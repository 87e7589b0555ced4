/*
 * Checks the time text and play-mode text helpers. MinutesSeconds shows only minutes and seconds
 * within the hour, drops whole hours and rounds down. Negative input shows as zero.
 * PositionAndLength joins two such texts with a slash. Three play modes have a label and a menu
 * tag, tags 1 to 3 map back to their modes, and StopAfterTrack has neither.
 */
#include <gtest/gtest.h>

#include "core/player/PlayModeText.h"
#include "core/player/TimeText.h"

using namespace velmo;

TEST(TimeText, MinutesWithinTheHour) {
    // For example, 999 ms shows 00:00 because part seconds are cut. 3723000 ms (1 h 2 min 3 s)
    // shows 02:03 because the hour is dropped.
    struct Case {
        int ms;
        const char* text;
    } cases[] = {{0, "00:00"},
                 {999, "00:00"},
                 {61000, "01:01"},
                 {(1 * 3600 + 2 * 60 + 3) * 1000, "02:03"},
                 {65 * 60 * 1000, "05:00"},
                 {-5, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(MinutesSeconds(c.ms), c.text) << c.ms;
    EXPECT_EQ(PositionAndLength((3600 + 123) * 1000, 65 * 60 * 1000), "02:03/05:00");
}

TEST(PlayModeText, LabelsAndMenuTags) {
    EXPECT_EQ(PlayModeLabel(PlayMode::Sequential), "顺序播放");
    EXPECT_EQ(PlayModeLabel(PlayMode::LoopList), "循环播放");
    EXPECT_EQ(PlayModeLabel(PlayMode::RepeatOne), "单曲循环");
    EXPECT_FALSE(PlayModeLabel(PlayMode::StopAfterTrack));
    // Each menu tag maps to a mode and back to the same tag. Tag 0 maps to no mode.
    for (int tag : {1, 2, 3})
        EXPECT_EQ(PlayModeMenuTag(*PlayModeOfMenuTag(tag)), tag);
    EXPECT_FALSE(PlayModeOfMenuTag(0));
    EXPECT_FALSE(PlayModeMenuTag(PlayMode::StopAfterTrack));
}
