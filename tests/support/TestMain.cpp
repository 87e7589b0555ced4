// The main of every test program: tests never need a display or a sound card, whether
// CTest or a developer starts them, and never ask the public lyric database or a product
// server they did not start.

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("VELMO_AUDIO", "null", 0);
    ::setenv("VELMO_LRCLIB", "off", 0);
    // Nor the product server of a developer's own machine: a test that wants one starts it.
    ::setenv("VELMO_SERVER", "127.0.0.1:1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
