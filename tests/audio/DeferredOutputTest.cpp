// The layer's output chosen on a thread of its own: what is played before the device comes
// must neither fail nor be lost, and what was asked of the device meanwhile must hold.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "core/audio/AudioLayer.h"
#include "core/audio/OutputChoiceHold.h"
#include "support/TempDir.h"

using namespace velmo;
using namespace velmo::test;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;

// A null device on a manual clock that the choosing thread gets only when the test lets it.
class GatedChoice {
  public:
    SlowOutputFactory factory() {
        return [this](const OutputFormat& format, std::stop_token stop) {
            OutputChoice choice;
            while (gate_.wait_for(10ms) != std::future_status::ready)
                if (stop.stop_requested())
                    return choice;
            auto device = std::make_unique<NullOutput>(
                format, clock_, NullOutput::kDefaultBufferFrames, NullOutput::Controls::Followed);
            device->startCapture(kRate);
            choice.device = std::move(device);
            return choice;
        };
    }
    void release() { open_.set_value(); }
    // Lets `ms` of playback pass once the device is there.
    void advance(AudioLayer& layer, int ms) {
        for (int done = 0; done < ms; done += 5) {
            clock_->advanceMicros(5000);
            ASSERT_TRUE(WaitFor([&] { return layer.OutputSettled(); }));
        }
    }

  private:
    std::promise<void> open_;
    std::shared_future<void> gate_ = open_.get_future().share();
    std::shared_ptr<ManualAudioClock> clock_ = std::make_shared<ManualAudioClock>();
};

double SecondsHeard(AudioLayer& layer, AudioHandle h) {
    return layer.BytesToSeconds(h, layer.StreamPositionBytes(h));
}

class DeferredOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("tone.wav", MakeSineWav({.seconds = 0.5}));
        ASSERT_TRUE(layer.OpenOutput(AudioLayer::kDefaultDevice, kRate));
        ASSERT_TRUE(layer.StartOutput());
        stream = layer.OpenFileStream(dir.file("tone.wav"));
        ASSERT_NE(stream, 0u);
        layer.OnStreamEnd(stream, [this] { ended = true; });
    }

    TempDir dir;
    GatedChoice gate;
    AudioLayer layer{gate.factory()};
    AudioHandle stream = 0;
    std::atomic<bool> ended{false};
};

}  // namespace

TEST_F(DeferredOutputTest, WhatPlaysBeforeTheDeviceIsChosenIsHeardFromItsStartOnIt) {
    std::atomic<int> told{0};
    std::atomic<bool> usable{false};
    layer.WhenOutputChosen([&](bool ok) {
        usable = ok;
        ++told;
    });
    ASSERT_TRUE(layer.PlayStream(stream, false));
    std::this_thread::sleep_for(50ms);
    // The mixer waits for the device, not for a clock; nothing counts as heard yet.
    EXPECT_FALSE(layer.OutputSettled());
    EXPECT_EQ(layer.Output(), nullptr);
    EXPECT_EQ(layer.OutputName(), "");
    EXPECT_EQ(SecondsHeard(layer, stream), 0.0);
    EXPECT_EQ(told, 0);

    gate.release();
    ASSERT_TRUE(WaitFor([&] { return layer.OutputSettled() && told == 1; }));
    EXPECT_TRUE(usable);
    EXPECT_EQ(layer.OutputName(), "null");
    gate.advance(layer, 300);
    EXPECT_NEAR(SecondsHeard(layer, stream), 0.3, 0.01);
    gate.advance(layer, 300);
    EXPECT_TRUE(WaitFor([&] { return ended.load(); }));
    // The first block, rendered while there was no device, reached it whole.
    auto* device = dynamic_cast<NullOutput*>(layer.Output());
    ASSERT_NE(device, nullptr);
    EXPECT_GT(Rms(device->captured(), 0, 1024), 0.3);
}

TEST_F(DeferredOutputTest, APauseAskedForBeforeTheDeviceIsChosenHoldsOnIt) {
    ASSERT_TRUE(layer.PlayStream(stream, false));
    std::this_thread::sleep_for(50ms);  // the mixer's first block waits for the device
    ASSERT_TRUE(layer.PauseStream(stream));
    gate.release();
    ASSERT_TRUE(WaitFor([&] { return layer.Output() != nullptr; }));
    gate.advance(layer, 200);
    EXPECT_EQ(SecondsHeard(layer, stream), 0.0);

    ASSERT_TRUE(layer.PlayStream(stream, false));
    gate.advance(layer, 200);
    EXPECT_NEAR(SecondsHeard(layer, stream), 0.2, 0.01);
}

TEST(DeferredOutput, ACallbackAskedForAfterTheChoiceRunsAtOnce) {
    // The choice may come before its listener: the answer must not be lost.
    GatedChoice gate;
    AudioLayer layer(gate.factory());
    ASSERT_TRUE(layer.OpenOutput(AudioLayer::kDefaultDevice, kRate));
    gate.release();
    ASSERT_TRUE(WaitFor([&] { return layer.Output() != nullptr; }));
    bool usable = false;
    layer.WhenOutputChosen([&](bool ok) { usable = ok; });
    EXPECT_TRUE(usable);
}

TEST(OutputChoiceHold, TheServerIsSoughtOnlyOnceNothingHoldsTheChoice) {
    // The tests' environment names the null device; the hold comes before even that.
    auto hold = std::make_unique<OutputChoiceHold>();
    {
        AudioLayer layer;
        ASSERT_TRUE(layer.OpenOutput(AudioLayer::kDefaultDevice, kRate));
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(layer.Output(), nullptr);
        hold.reset();
        ASSERT_TRUE(WaitFor([&] { return layer.Output() != nullptr; }));
        EXPECT_EQ(layer.OutputName(), "null");
    }
    // Closing while the choice is held does not wait for the hold.
    OutputChoiceHold held;
    AudioLayer layer;
    ASSERT_TRUE(layer.OpenOutput(AudioLayer::kDefaultDevice, kRate));
    const auto closing = std::chrono::steady_clock::now();
    ASSERT_TRUE(layer.CloseOutput());
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 2s);
    EXPECT_EQ(layer.Output(), nullptr);
}
