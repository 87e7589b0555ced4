// The null device's pacing: how much of its buffer must have played before a writer that
// found it full may write again.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "core/audio/AudioClock.h"
#include "core/audio/NullOutput.h"

namespace velmo::test {
namespace {

constexpr int kRate = 44100;
constexpr std::int64_t kBlock = 1024;

std::int64_t MicrosFor(std::int64_t frames) {
    return frames * 1'000'000 / kRate;
}

struct Pacing {
    const char* device;
    int bufferFrames;
    NullOutput::Controls controls;
    std::int64_t keptFrames;  // still queued when the writer wakes
};

void PrintTo(const Pacing& p, std::ostream* os) {
    *os << p.device;
}

class NullOutputPacing : public ::testing::TestWithParam<Pacing> {};

// A short buffer keeps a quarter of itself as a sound card would; the silent player's long
// one sleeps until only what covers a late wake-up is left, so it wakes less often.
TEST_P(NullOutputPacing, AFullDeviceTakesMoreOnlyOnceAllButWhatItKeepsHasPlayed) {
    const Pacing& p = GetParam();
    auto clock = std::make_shared<ManualAudioClock>();
    NullOutput device({kRate, 2}, clock, p.bufferFrames, p.controls);
    std::thread writer([&] {
        const std::vector<float> block(kBlock * 2, 0.25f);
        while (device.write(block.data(), kBlock)) {
        }
    });
    ASSERT_TRUE(WaitFor([&] { return device.writerWaiting(); }));
    EXPECT_EQ(device.writtenFrames(), p.bufferFrames);

    const std::int64_t wakeAfter = p.bufferFrames - p.keptFrames;
    clock->advanceMicros(MicrosFor(wakeAfter - 1));
    ASSERT_TRUE(WaitFor([&] { return device.writerWaiting(); }));
    EXPECT_EQ(device.writtenFrames(), p.bufferFrames) << "woke before its time";

    clock->advanceMicros(MicrosFor(2));
    EXPECT_TRUE(WaitFor([&] {
        return device.writerWaiting() &&
               device.writtenFrames() >= device.playedFrames() + p.bufferFrames - kBlock;
    })) << "did not refill: written "
        << device.writtenFrames() << ", played " << device.playedFrames();
    EXPECT_GE(device.playedFrames(), wakeAfter);
    device.interrupt();
    writer.join();
}

INSTANTIATE_TEST_SUITE_P(
    Devices, NullOutputPacing,
    ::testing::Values(Pacing{"tests", NullOutput::kDefaultBufferFrames,
                             NullOutput::Controls::Ignored, NullOutput::kDefaultBufferFrames / 4},
                      Pacing{"silent", NullOutput::kSilentPlayerBufferFrames,
                             NullOutput::Controls::Followed, kRate * 150 / 1000}),
    [](const auto& info) { return std::string(info.param.device); });

}  // namespace
}  // namespace velmo::test
