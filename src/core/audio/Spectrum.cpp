#include "core/audio/Spectrum.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace velmo {

namespace {

constexpr std::size_t kBits = 10;
static_assert((std::size_t{1} << kBits) == kSpectrumSize);

struct FftTables {
    std::array<float, kSpectrumSize> window;
    std::array<std::complex<float>, kSpectrumSize / 2> twiddle;
    std::array<std::uint16_t, kSpectrumSize> reversed;

    FftTables() {
        for (std::size_t i = 0; i < kSpectrumSize; ++i) {
            window[i] =
                static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi *
                                                        static_cast<double>(i) / kSpectrumSize));
            std::size_t r = 0;
            for (std::size_t b = 0; b < kBits; ++b)
                r |= ((i >> b) & 1) << (kBits - 1 - b);
            reversed[i] = static_cast<std::uint16_t>(r);
        }
        for (std::size_t k = 0; k < kSpectrumSize / 2; ++k)
            twiddle[k] = std::polar(
                1.0f,
                static_cast<float>(-2 * std::numbers::pi * static_cast<double>(k) / kSpectrumSize));
    }
};

const FftTables& tables() {
    static const FftTables t;
    return t;
}

}  // namespace

void ComputeSpectrum(std::span<const float, kSpectrumSize> mono,
                     std::span<float, kSpectrumBins> bins) {
    const FftTables& t = tables();
    std::array<std::complex<float>, kSpectrumSize> x;
    for (std::size_t i = 0; i < kSpectrumSize; ++i)
        x[t.reversed[i]] = {mono[i] * t.window[i], 0.0f};
    for (std::size_t len = 2; len <= kSpectrumSize; len <<= 1) {
        const std::size_t half = len / 2;
        const std::size_t step = kSpectrumSize / len;
        for (std::size_t start = 0; start < kSpectrumSize; start += len) {
            for (std::size_t j = 0; j < half; ++j) {
                const std::complex<float> odd = x[start + j + half] * t.twiddle[j * step];
                x[start + j + half] = x[start + j] - odd;
                x[start + j] += odd;
            }
        }
    }
    // A sine of amplitude A at a bin centre has |X| = A * N/4 under a Hann window.
    constexpr float scale = 2.0f / kSpectrumSize;
    for (std::size_t k = 0; k < kSpectrumBins; ++k)
        bins[k] = std::abs(x[k]) * scale;
}

}  // namespace velmo
