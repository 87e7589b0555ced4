// The main of every test program: tests never need a display or a sound card, whether
// CTest or a developer starts them, and never ask the public lyric database.

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("VELMO_AUDIO", "null", 0);
    ::setenv("VELMO_LRCLIB", "off", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
