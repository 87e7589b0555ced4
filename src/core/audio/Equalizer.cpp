/*
 * Keeps one peaking biquad per band. setBand clamps the parameters, turns them into coefficients
 * and marks a 0 dB band inactive. process gathers the active filters in band order and runs them
 * as one cascade with denormals flushed. reset and continueFrom change only the filters' history,
 * so the coefficients survive both. An index must come from addBand, below bandCount().
 */
#include "core/audio/Equalizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace velmo {

namespace {

// Denormal numbers in a decaying filter history slow the processor down a hundredfold;
// flushing them to zero is inaudible.
class FlushDenormals {
  public:
#if defined(__SSE__)
    FlushDenormals() : saved_(_mm_getcsr()) {
        // The control word saved here is restored by the destructor, so the change lasts only
        // while process runs the cascade.
        _mm_setcsr(saved_ | 0x8040);
    }
    ~FlushDenormals() {
        _mm_setcsr(saved_);
    }

  private:
    unsigned saved_;
#endif
};

}  // namespace

Equalizer::Equalizer(int sampleRate) : rate_(sampleRate) {}

int Equalizer::addBand() {
    bands_.push_back({});
    return static_cast<int>(bands_.size() - 1);
}

void Equalizer::setBand(int index, const EqualizerBand& wanted) {
    Band& b = bands_[static_cast<std::size_t>(index)];
    EqualizerBand p = wanted;
    p.gainDb = std::clamp(p.gainDb, -kMaxGainDb, kMaxGainDb);
    p.bandwidthSemitones = std::clamp(p.bandwidthSemitones, kMinBandwidth, kMaxBandwidth);
    // E.g. at 44100 Hz the centre is held between 20 Hz and 19845 Hz.
    p.centreHz = std::clamp(p.centreHz, 20.0f, 0.45f * static_cast<float>(rate_));
    b.params = p;
    // Checked after the clamp. An inactive band's filter goes back to its defaults, history
    // included.
    b.active = p.gainDb != 0;
    if (!b.active) {
        b.filter = Biquad{};
        return;
    }
    // Peaking filter with the bandwidth in octaves between the -3 dB points of the
    // boost, the usual digital form of an analogue parametric band.
    const double a = std::pow(10.0, p.gainDb / 40.0);
    const double w0 = 2 * std::numbers::pi * p.centreHz / rate_;
    // 12 semitones make one octave.
    const double octaves = p.bandwidthSemitones / 12.0;
    const double alpha =
        std::sin(w0) * std::sinh(std::numbers::ln2 / 2 * octaves * w0 / std::sin(w0));
    const double a0 = 1 + alpha / a;
    const double b0 = (1 + alpha * a) / a0;
    const double b1 = -2 * std::cos(w0) / a0;
    const double b2 = (1 - alpha * a) / a0;
    const double a2 = (1 - alpha / a) / a0;
    b.filter.b0 = static_cast<float>(b0);
    b.filter.b1 = static_cast<float>(b1);
    b.filter.b2 = static_cast<float>(b2);
    // In this form a1 equals b1: both are -2cos(w0)/a0.
    b.filter.a1 = static_cast<float>(b1);
    b.filter.a2 = static_cast<float>(a2);
}

void Equalizer::process(float* samples, std::size_t frames) {
    Biquad* active[kMaxCascade];
    std::size_t count = 0;
    for (Band& b : bands_)
        if (b.active && count < kMaxCascade)
            active[count++] = &b.filter;
    if (count == 0)
        return;
    FlushDenormals flush;
    RunCascade(active, count, samples, frames);
}

void Equalizer::continueFrom(const Equalizer& other) {
    const std::size_t count = std::min(bands_.size(), other.bands_.size());
    for (std::size_t i = 0; i < count; ++i) {
        Band& b = bands_[i];
        const Band& o = other.bands_[i];
        // History moves only between bands at the same index whose parameters are exactly equal;
        // the other bands keep their own.
        if (!b.active || !o.active || b.params.centreHz != o.params.centreHz ||
            b.params.bandwidthSemitones != o.params.bandwidthSemitones ||
            b.params.gainDb != o.params.gainDb)
            continue;
        std::copy(std::begin(o.filter.z1), std::end(o.filter.z1), std::begin(b.filter.z1));
        std::copy(std::begin(o.filter.z2), std::end(o.filter.z2), std::begin(b.filter.z2));
    }
}

void Equalizer::reset() {
    for (Band& b : bands_) {
        b.filter.z1[0] = b.filter.z1[1] = 0;
        b.filter.z2[0] = b.filter.z2[1] = 0;
    }
}

}  // namespace velmo
