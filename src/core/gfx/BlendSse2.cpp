// SSE2 variant of the blend rows: four pixels per step, bit-identical with the scalar
// reference. SSE2 is part of every x86-64 processor, so this is the floor on that family.

#include "core/gfx/BlendKernels.h"

#if defined(VELMO_BLEND_X86)

#include <emmintrin.h>

namespace velmo::blend {

namespace {

// s * w + d * (256 - w) + 128 rewritten as w * (s - d) + (d << 8) + 128 and computed in
// wrapping 16-bit lanes: the true value lies in 0 .. 65408, so the wrapped sum is exact
// and the logical shift gives the reference result with one multiply instead of two.
inline __m128i MixWords(__m128i s16, __m128i d16, __m128i w16) {
    const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(s16, d16), w16);
    const __m128i sum =
        _mm_add_epi16(_mm_add_epi16(product, _mm_slli_epi16(d16, 8)), _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}

// Mixes four pixels; `weights` holds each pixel's weight (0 .. 255) in its 32-bit lane.
inline __m128i MixPixels(__m128i s, __m128i d, __m128i weights) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i pairs = _mm_or_si128(weights, _mm_slli_epi32(weights, 16));
    const __m128i wLow = _mm_unpacklo_epi32(pairs, pairs);
    const __m128i wHigh = _mm_unpackhi_epi32(pairs, pairs);
    const __m128i low = MixWords(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), wLow);
    const __m128i high = MixWords(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), wHigh);
    return _mm_packus_epi16(low, high);
}

inline bool AllLanes(__m128i mask) {
    return _mm_movemask_epi8(mask) == 0xFFFF;
}

}  // namespace

void BlendRowSse2(const TColor32* src, TColor32* dst, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, full);
        if (AllLanes(opaque)) {
            _mm_storeu_si128(out, s);
            continue;
        }
        if (AllLanes(_mm_cmpeq_epi32(alpha, zero)))
            continue;
        const __m128i mixed = MixPixels(s, _mm_loadu_si128(out), alpha);
        // Opaque pixels are copied, exactly as the reference does.
        _mm_storeu_si128(out,
                         _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed)));
    }
    if (i < count)
        BlendRowScalar(src + i, dst + i, count - i);
}

void BlendRowOpacitySse2(const TColor32* src, TColor32* dst, int count, std::uint32_t opacity) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi32(1);
    const __m128i master = _mm_set1_epi32(static_cast<int>(opacity & 0xFFu));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        // (A + 1) * M fits in 16 bits (at most 256 * 255), so a 16-bit multiply of the
        // low halves is the 32-bit product.
        const __m128i alphaPlusOne = _mm_add_epi32(_mm_srli_epi32(s, 24), one);
        const __m128i weights = _mm_srli_epi32(_mm_mullo_epi16(alphaPlusOne, master), 8);
        if (AllLanes(_mm_cmpeq_epi32(weights, zero)))
            continue;
        // A weight of 0 (alpha 0 among them) leaves d exactly as it was: w * (s - d) is 0.
        _mm_storeu_si128(out, MixPixels(s, _mm_loadu_si128(out), weights));
    }
    if (i < count)
        BlendRowOpacityScalar(src + i, dst + i, count - i, opacity);
}

}  // namespace velmo::blend

#endif
