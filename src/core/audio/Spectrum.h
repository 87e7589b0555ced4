#pragma once
// The spectrum of a block of sound: magnitudes of a 1024-point FFT over a Hann window,
// scaled so that a full-scale sine in the middle of a bin gives about 0.5. Works on the
// caller's buffers and allocates nothing, so the 50 ms tick can use it.

#include <cstddef>
#include <span>

namespace velmo {

inline constexpr std::size_t kSpectrumSize = 1024;
inline constexpr std::size_t kSpectrumBins = kSpectrumSize / 2;

// `mono` holds kSpectrumSize samples; `bins` receives the first kSpectrumBins magnitudes.
void ComputeSpectrum(std::span<const float, kSpectrumSize> mono,
                     std::span<float, kSpectrumBins> bins);

}  // namespace velmo
