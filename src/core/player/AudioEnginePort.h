/*
 * Forwards each PlayerEngine call unchanged to a TAudioEngine held by reference, which must
 * outlive the port; the port keeps no state of its own.
 */
#pragma once
// The audio engine as the player controller sees it.

#include "core/audio/TAudioEngine.h"
#include "core/player/PlayerPorts.h"

namespace velmo {

class AudioEnginePort final : public PlayerEngine {
  public:
    explicit AudioEnginePort(TAudioEngine& engine) : engine_(engine) {}
    void Play(const std::string& name, const PlayRequest& request) override {
        engine_.Play(name, request);
    }
    void Stop() override { engine_.Stop(); }
    void Pause() override { engine_.Pause(); }
    void Resume() override { engine_.Resume(); }
    void SetPosition(int milliseconds) override { engine_.SetPosition(milliseconds); }
    int GetPosition() override { return engine_.GetPosition(); }
    int GetLength() override { return engine_.GetLength(); }
    void SetVolume(int volume) override { engine_.SetVolume(volume); }
    int State() const override { return engine_.State(); }

  private:
    // Not owned; as a reference member it also makes the port unassignable.
    TAudioEngine& engine_;
};

}  // namespace velmo
