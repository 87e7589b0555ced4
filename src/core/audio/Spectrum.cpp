#include "core/audio/Spectrum.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace velmo {

namespace {

// A real transform of N points is done as a complex transform of N/2 points (even
// samples as real parts, odd ones as imaginary parts) and one pass that separates them:
// half the work of a plain complex transform.
constexpr std::size_t kHalf = kSpectrumSize / 2;
constexpr std::size_t kHalfBits = 9;
static_assert((std::size_t{1} << kHalfBits) == kHalf);

struct FftTables {
    std::array<float, kSpectrumSize> window;
    // Twiddles of each stage side by side (stage of length L at offset L/2 - 1), so the
    // butterfly loop reads them in order and the compiler can use vectors.
    std::array<float, kHalf> cosine, minusSine;
    std::array<float, kHalf> splitCos, splitMinusSine;  // e^(-2 pi i k / N)
    std::array<std::uint16_t, kHalf> reversed;

    FftTables() {
        constexpr double pi = std::numbers::pi;
        for (std::size_t i = 0; i < kSpectrumSize; ++i)
            window[i] = static_cast<float>(
                0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / kSpectrumSize));
        for (std::size_t len = 2; len <= kHalf; len <<= 1)
            for (std::size_t j = 0; j < len / 2; ++j) {
                const double a = 2 * pi * static_cast<double>(j) / static_cast<double>(len);
                cosine[len / 2 - 1 + j] = static_cast<float>(std::cos(a));
                minusSine[len / 2 - 1 + j] = static_cast<float>(-std::sin(a));
            }
        for (std::size_t k = 0; k < kHalf; ++k) {
            const double b = 2 * pi * static_cast<double>(k) / kSpectrumSize;
            splitCos[k] = static_cast<float>(std::cos(b));
            splitMinusSine[k] = static_cast<float>(-std::sin(b));
            std::size_t r = 0;
            for (std::size_t bit = 0; bit < kHalfBits; ++bit)
                r |= ((k >> bit) & 1) << (kHalfBits - 1 - bit);
            reversed[k] = static_cast<std::uint16_t>(r);
        }
    }
};

const FftTables& tables() {
    static const FftTables t;
    return t;
}

void butterflies(float* __restrict ra, float* __restrict ia, float* __restrict rb,
                 float* __restrict ib, const float* wr, const float* wi, std::size_t half) {
    for (std::size_t j = 0; j < half; ++j) {
        const float tr = rb[j] * wr[j] - ib[j] * wi[j];
        const float ti = rb[j] * wi[j] + ib[j] * wr[j];
        rb[j] = ra[j] - tr;
        ib[j] = ia[j] - ti;
        ra[j] += tr;
        ia[j] += ti;
    }
}

void transformHalf(const FftTables& t, float* re, float* im) {
    for (std::size_t start = 0; start < kHalf; start += 2) {
        const float r = re[start + 1], i = im[start + 1];
        re[start + 1] = re[start] - r;
        im[start + 1] = im[start] - i;
        re[start] += r;
        im[start] += i;
    }
    for (std::size_t len = 4; len <= kHalf; len <<= 1) {
        const std::size_t half = len / 2;
        const float* wr = t.cosine.data() + half - 1;
        const float* wi = t.minusSine.data() + half - 1;
        for (std::size_t start = 0; start < kHalf; start += len)
            butterflies(re + start, im + start, re + start + half, im + start + half, wr, wi, half);
    }
}

}  // namespace

void ComputeSpectrum(std::span<const float, kSpectrumSize> mono,
                     std::span<float, kSpectrumBins> bins) {
    const FftTables& t = tables();
    std::array<float, kHalf> re, im;
    for (std::size_t n = 0; n < kHalf; ++n) {
        const std::size_t r = t.reversed[n];
        re[r] = mono[2 * n] * t.window[2 * n];
        im[r] = mono[2 * n + 1] * t.window[2 * n + 1];
    }
    transformHalf(t, re.data(), im.data());
    // Separate the two halves: even part E = (Z[k] + conj Z[m]) / 2 and odd part
    // O = (Z[k] - conj Z[m]) / 2i with m = N/2 - k; X[k] = E + e^(-2 pi i k / N) O. The
    // loop runs over k and m in opposite directions with no other dependence, so it and
    // the square roots after it go in vectors.
    std::array<float, kSpectrumBins> power;
    power[0] = (re[0] + im[0]) * (re[0] + im[0]);
    for (std::size_t k = 1; k < kSpectrumBins; ++k) {
        const std::size_t m = kHalf - k;
        const float er = 0.5f * (re[k] + re[m]);
        const float ei = 0.5f * (im[k] - im[m]);
        const float orr = 0.5f * (im[k] + im[m]);
        const float oi = -0.5f * (re[k] - re[m]);
        const float xr = er + orr * t.splitCos[k] - oi * t.splitMinusSine[k];
        const float xi = ei + orr * t.splitMinusSine[k] + oi * t.splitCos[k];
        power[k] = xr * xr + xi * xi;
    }
    // A sine of amplitude A at a bin centre has |X| = A * N/4 under a Hann window.
    constexpr float scale = 2.0f / kSpectrumSize;
    for (std::size_t k = 0; k < kSpectrumBins; ++k)
        bins[k] = std::sqrt(power[k]) * scale;
}

}  // namespace velmo
