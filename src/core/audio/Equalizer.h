#pragma once
// The per-stream equalizer: peaking bands (one biquad each) run over the stream's
// stereo output before the volume. A band at 0 dB is an identity filter and is skipped,
// so a flat equalizer costs nothing.

#include <cstddef>
#include <vector>

#include "core/audio/BiquadCascade.h"

namespace velmo {

// The parameters of one band, as the engine sets and reads them.
struct EqualizerBand {
    float centreHz = 1000;
    float bandwidthSemitones = 12;
    float gainDb = 0;
};

class Equalizer {
  public:
    static constexpr float kMaxGainDb = 15;
    static constexpr float kMinBandwidth = 1;
    static constexpr float kMaxBandwidth = 36;

    explicit Equalizer(int sampleRate);

    // Adds a flat band and returns its index.
    int addBand();
    std::size_t bandCount() const { return bands_.size(); }
    // Values out of range are brought into it (gain ±15 dB, bandwidth 1..36 semitones,
    // centre below 0.45 of the sample rate); the stored parameters are the ones in use.
    void setBand(int index, const EqualizerBand& band);
    EqualizerBand band(int index) const { return bands_[static_cast<std::size_t>(index)].params; }

    // Filters `frames` interleaved stereo frames in place.
    void process(float* samples, std::size_t frames);
    // Forgets the filter history (after a seek, so the old sound does not ring on).
    void reset();
    // Takes over the history of `other`'s bands where they are set alike, so that sound
    // that goes on from `other`'s into this equalizer's rings on without a seam.
    void continueFrom(const Equalizer& other);

  private:
    struct Band {
        EqualizerBand params;
        bool active = false;
        Biquad filter;
    };

    const int rate_;
    std::vector<Band> bands_;
};

}  // namespace velmo
