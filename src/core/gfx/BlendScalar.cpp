// The reference blend arithmetic, one pixel and one channel at a time. For source alpha A
// (or the weight W derived from it and the master opacity) each channel, alpha included,
// becomes (s * A + d * (256 - A) + 128) >> 8. The sum never exceeds 65408, so no channel
// saturates. Every SIMD variant must give exactly these results.

#include "core/gfx/BlendKernels.h"

namespace velmo::blend {

namespace {

inline std::uint32_t MixChannel(std::uint32_t s, std::uint32_t d, std::uint32_t weight) {
    return (s * weight + d * (256 - weight) + 128) >> 8;
}

inline TColor32 Mix(TColor32 s, TColor32 d, std::uint32_t weight) {
    TColor32 result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t channel =
            MixChannel((s >> shift) & 0xFFu, (d >> shift) & 0xFFu, weight);
        result |= channel << shift;
    }
    return result;
}

}  // namespace

void BlendRowScalar(const TColor32* src, TColor32* dst, int count) {
    for (int i = 0; i < count; ++i) {
        const TColor32 s = src[i];
        const std::uint32_t alpha = s >> 24;
        if (alpha == 0)
            continue;
        // Opaque pixels are copied: the formula would not reproduce them exactly.
        dst[i] = alpha == 255 ? s : Mix(s, dst[i], alpha);
    }
}

void BlendRowOpacityScalar(const TColor32* src, TColor32* dst, int count, std::uint32_t opacity) {
    const std::uint32_t master = opacity & 0xFFu;
    for (int i = 0; i < count; ++i) {
        const TColor32 s = src[i];
        const std::uint32_t alpha = s >> 24;
        if (alpha == 0)
            continue;
        // No shortcut for opaque pixels here: the weight is at most 255 * 256 >> 8.
        const std::uint32_t weight = ((alpha + 1) * master) >> 8;
        if (weight == 0)
            continue;
        dst[i] = Mix(s, dst[i], weight);
    }
}

}  // namespace velmo::blend
