#include "core/audio/DeferredOutput.h"

namespace velmo {

DeferredOutput::DeferredOutput(const OutputFormat& format, SlowOutputFactory choose,
                               ChosenHandler onChosen)
    : factory_(std::move(choose)), onChosen_(std::move(onChosen)) {
    chooser_ = std::jthread([this, format](std::stop_token stop) { this->choose(format, stop); });
}

DeferredOutput::~DeferredOutput() {
    chooser_.request_stop();
    if (chooser_.joinable())
        chooser_.join();
}

void DeferredOutput::choose(const OutputFormat& format, std::stop_token stop) {
    OutputChoice choice = factory_ ? factory_(format, stop) : OutputChoice{};
    OutputDevice* device = choice.device.get();
    {
        std::lock_guard lock(mutex_);
        owned_ = std::move(choice.device);
        // Whatever the mixer asked for while there was no device holds for the one now in
        // place; under the lock, so that no pause or interrupt slips between.
        if (device && paused_)
            device->pause();
        if (device && interrupted_)
            device->interrupt();
        device_.store(device, std::memory_order_release);
        choiceMade_ = true;
    }
    decided_.notify_all();
    // Stopped, the choice is the closing's doing, not news for the player.
    if (onChosen_ && !stop.stop_requested())
        onChosen_(device, choice.notice);
}

OutputDevice* DeferredOutput::waitForChoice() {
    std::unique_lock lock(mutex_);
    decided_.wait(lock, [&] { return choiceMade_ || interrupted_; });
    return interrupted_ ? nullptr : owned_.get();
}

bool DeferredOutput::write(const float* samples, std::int64_t frames) {
    OutputDevice* device = chosen();
    if (!device)
        device = waitForChoice();
    return device && device->write(samples, frames);
}

std::int64_t DeferredOutput::playedFrames() const {
    const OutputDevice* device = chosen();
    return device ? device->playedFrames() : 0;
}

std::int64_t DeferredOutput::writtenFrames() const {
    const OutputDevice* device = chosen();
    return device ? device->writtenFrames() : 0;
}

void DeferredOutput::interrupt() {
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        if (owned_)
            owned_->interrupt();
    }
    decided_.notify_all();
    // A connection still being made is of no use any more.
    chooser_.request_stop();
}

bool DeferredOutput::writerWaiting() const {
    // Before the choice the writer waits for no clock: the device comes by itself.
    const OutputDevice* device = chosen();
    return device && device->writerWaiting();
}

void DeferredOutput::pause() {
    if (OutputDevice* device = chosen())
        return device->pause();
    std::lock_guard lock(mutex_);
    if (owned_)
        owned_->pause();
    else
        paused_ = true;
}

void DeferredOutput::resume() {
    if (OutputDevice* device = chosen())
        return device->resume();
    std::lock_guard lock(mutex_);
    if (owned_)
        owned_->resume();
    else
        paused_ = false;
}

void DeferredOutput::discard() {
    // Nothing is written before the choice, so nothing waits to be dropped.
    if (OutputDevice* device = chosen())
        device->discard();
}

void DeferredOutput::waitUntilPlayed(std::int64_t frame) {
    if (OutputDevice* device = chosen())
        device->waitUntilPlayed(frame);
}

const char* DeferredOutput::name() const {
    const OutputDevice* device = chosen();
    return device ? device->name() : "";
}

}  // namespace velmo
