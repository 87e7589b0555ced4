// The equalizer bands and the spectrum, on generated sines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "core/audio/BiquadCascade.h"
#include "core/audio/Equalizer.h"
#include "core/audio/Spectrum.h"

using namespace velmo;
using namespace velmo::test;

namespace {

// Also the frame count that `gainDb` feeds, so each probe is one second long.
constexpr int kRate = 44100;
// Band indices in the cases below point into this list: band 0 is 80 Hz, band 4 is 1000 Hz and
// band 9 is 14000 Hz.
constexpr int kCentres[] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};

// Interleaved stereo with both channels equal, so `frames` frames take `frames * 2` floats. Frame
// i is at time i / kRate.
std::vector<float> stereoSine(double frequency, double amplitude, std::size_t frames) {
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency *
                                                               static_cast<double>(i) / kRate));
        s[2 * i] = s[2 * i + 1] = v;
    }
    return s;
}

// Resets first, so that filter history from an earlier probe on the same equalizer does not colour
// this one. The gain is taken relative to the 0.1 input: an output amplitude of 0.398 gives 20 *
// log10(3.98), which is about 12 dB.
double gainDb(Equalizer& eq, double frequency) {
    auto s = stereoSine(frequency, 0.1, kRate);
    eq.reset();
    eq.process(s.data(), kRate);
    // Skip the first 100 ms while the filters settle.
    const double out = ToneAmplitude(s, kRate / 10, kRate, frequency, kRate, 1);
    return 20 * std::log10(out / 0.1);
}

// Ten bands, each 5 semitones wide at 0 dB, which is a flat equalizer that the tests then change
// one band at a time.
Equalizer tenBands() {
    Equalizer eq(kRate);
    for (int c : kCentres)
        eq.setBand(eq.addBand(), {static_cast<float>(c), 5.0f, 0.0f});
    return eq;
}

}  // namespace

TEST(Equalizer, BoostAtCentreMatchesGainAndLeavesFarFrequenciesAlone) {
    struct Case {
        int band;
        float gain;
        double probe;
        double expectedDb;
        double toleranceDb;
    };
    // At 10 kHz the probe is more than three octaves above the 1 kHz band, so a 12 dB boost there
    // should leave it within 0.2 dB of unchanged.
    const Case cases[] = {
        {4, 12, 1000, 12, 0.2},    // at the centre: the full gain
        {4, -12, 1000, -12, 0.2},  // a cut is symmetric
        {4, 12, 10000, 0, 0.2},    // far away: untouched
        {0, 9, 80, 9, 0.3},        // the lowest band
        {9, 6, 14000, 6, 0.3},     // the highest band
    };
    for (const Case& c : cases) {
        // A fresh equalizer for each case, so gains set by earlier cases do not add up.
        Equalizer eq = tenBands();
        // The band is read back and only its gain is changed, so the centre and bandwidth set by
        // `tenBands` are kept.
        EqualizerBand band = eq.band(c.band);
        band.gainDb = c.gain;
        eq.setBand(c.band, band);
        EXPECT_NEAR(gainDb(eq, c.probe), c.expectedDb, c.toleranceDb)
            << "band " << c.band << " gain " << c.gain << " probe " << c.probe;
    }
}

TEST(BiquadCascade, GivesWhatFiltersOneAfterAnotherGiveAcrossCallsOfAnySize) {
    // A fixed seed makes the random coefficients and samples the same on every run. The
    // coefficients stay within ±0.4, b0 stays near 1 and a2 is halved.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coefficient(-0.4f, 0.4f), sample(-1, 1);
    for (std::size_t count : {1u, 3u, 4u, 5u, 10u, 13u}) {
        std::vector<Biquad> filters(count), reference(count);
        for (Biquad& f : filters)
            f = {1 + coefficient(random), coefficient(random), coefficient(random),
                 coefficient(random), 0.5f * coefficient(random)};
        // Both sets start from the same coefficients and state before either is run.
        reference = filters;
        std::vector<Biquad*> chain;
        for (Biquad& f : filters)
            chain.push_back(&f);
        std::vector<float> in(2 * 2000);
        for (float& v : in)
            v = sample(random);
        std::vector<float> out = in;
        std::size_t at = 0;
        // The sizes add up to 2000, which is the whole buffer. The uneven splits check that each
        // filter's history carries over from one call to the next.
        for (std::size_t size : {1u, 3u, 7u, 1024u, 5u, 960u}) {
            // The offset is `2 * at` floats because the frames are interleaved stereo, and the
            // filtering is done in place on `out`.
            RunCascade(chain.data(), count, out.data() + 2 * at, size);
            at += size;
        }
        // One filter after another, frame by frame.
        double worst = 0;
        for (std::size_t i = 0; i < at; ++i)
            for (int c = 0; c < 2; ++c) {
                double x = in[2 * i + c];
                for (Biquad& f : reference) {
                    // Transposed direct form II: y = b0·x + z1, then z1 = b1·x − a1·y + z2 and z2
                    // = b2·x − a2·y. The sum is taken in double and the state is stored as float,
                    // which is why the check allows 1e-4.
                    const double y = f.b0 * x + f.z1[c];
                    f.z1[c] = static_cast<float>(f.b1 * x - f.a1 * y + f.z2[c]);
                    f.z2[c] = static_cast<float>(f.b2 * x - f.a2 * y);
                    x = y;
                }
                worst = std::max(worst, std::abs(x - out[2 * i + c]));
            }
        EXPECT_LT(worst, 1e-4) << count << " filters";
        // The last filter's right-channel state after every call shows that the cascade writes its
        // history back into the `Biquad` objects it was given.
        EXPECT_NEAR(filters.back().z1[1], reference.back().z1[1], 1e-4) << "history kept";
    }
}

TEST(Equalizer, FlatBandsPassTheSoundUnchanged) {
    Equalizer eq = tenBands();
    auto s = stereoSine(440, 0.5, 4096);
    const auto original = s;
    eq.process(s.data(), 4096);
    // An exact comparison: with every band at 0 dB the samples must come through bit for bit, not
    // just nearly.
    EXPECT_EQ(s, original);
}

TEST(Equalizer, ParametersOutOfRangeAreBroughtIntoRange) {
    Equalizer eq(kRate);
    const int i = eq.addBand();
    // 30 kHz is above the Nyquist frequency of 22050 Hz, and both the 100-semitone bandwidth and
    // the 40 dB gain are beyond their limits.
    eq.setBand(i, {30000.0f, 100.0f, 40.0f});
    const EqualizerBand b = eq.band(i);
    EXPECT_EQ(b.gainDb, Equalizer::kMaxGainDb);
    EXPECT_EQ(b.bandwidthSemitones, Equalizer::kMaxBandwidth);
    EXPECT_LT(b.centreHz, kRate / 2.0f);
    auto s = stereoSine(1000, 0.01, 8192);
    eq.process(s.data(), 8192);
    // Finite output shows that the band, once its values are clamped, gives a filter that does not
    // blow up.
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
}

TEST(Spectrum, SineAtBinCentreGivesHalfInItsBin) {
    // Bin 64 of a 1024-point transform at 44.1 kHz.
    const double frequency = 64.0 * kRate / kSpectrumSize;
    std::array<float, kSpectrumSize> mono;
    for (std::size_t i = 0; i < kSpectrumSize; ++i)
        mono[i] = static_cast<float>(
            std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / kRate));
    std::array<float, kSpectrumBins> bins;
    ComputeSpectrum(mono, bins);
    const auto peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
    EXPECT_EQ(peak, 64);
    EXPECT_NEAR(bins[64], 0.5f, 0.01f);
    // Bin 80 is 16 bins away, and it should hold almost nothing.
    EXPECT_LT(bins[80], 0.001f);
}

TEST(Spectrum, SilenceGivesZeros) {
    std::array<float, kSpectrumSize> mono{};
    std::array<float, kSpectrumBins> bins;
    // The bins start at 1, so any bin that `ComputeSpectrum` leaves unwritten would fail the
    // check.
    bins.fill(1);
    ComputeSpectrum(mono, bins);
    EXPECT_TRUE(std::all_of(bins.begin(), bins.end(), [](float v) { return v == 0; }));
}
