// AVX2 variant of the blend rows: eight pixels per step, bit-identical with the scalar
// reference. Compiled for AVX2 per function (target attribute), so the rest of the
// program keeps running on processors without it; dispatch only calls these after the
// processor reported AVX2.

#include "core/gfx/BlendKernels.h"

#if defined(VELMO_BLEND_X86)

#include <immintrin.h>

#define VELMO_AVX2 __attribute__((target("avx2")))

namespace velmo::blend {

namespace {

// See BlendSse2.cpp: the wrapped 16-bit form of s * w + d * (256 - w) + 128.
VELMO_AVX2 inline __m256i MixWords(__m256i s16, __m256i d16, __m256i w16) {
    const __m256i product = _mm256_mullo_epi16(_mm256_sub_epi16(s16, d16), w16);
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(product, _mm256_slli_epi16(d16, 8)),
                                         _mm256_set1_epi16(128));
    return _mm256_srli_epi16(sum, 8);
}

// Unpacking and packing work within each 128-bit half, so pixel order is kept.
VELMO_AVX2 inline __m256i MixPixels(__m256i s, __m256i d, __m256i weights) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pairs = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
    const __m256i wLow = _mm256_unpacklo_epi32(pairs, pairs);
    const __m256i wHigh = _mm256_unpackhi_epi32(pairs, pairs);
    const __m256i low =
        MixWords(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), wLow);
    const __m256i high =
        MixWords(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), wHigh);
    return _mm256_packus_epi16(low, high);
}

VELMO_AVX2 inline bool AllLanes(__m256i mask) {
    return _mm256_movemask_epi8(mask) == -1;
}

}  // namespace

VELMO_AVX2 void BlendRowAvx2(const TColor32* src, TColor32* dst, int count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, full);
        if (AllLanes(opaque)) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        if (AllLanes(_mm256_cmpeq_epi32(alpha, zero)))
            continue;
        const __m256i mixed = MixPixels(s, _mm256_loadu_si256(out), alpha);
        _mm256_storeu_si256(out, _mm256_blendv_epi8(mixed, s, opaque));
    }
    if (i < count)
        BlendRowSse2(src + i, dst + i, count - i);
}

VELMO_AVX2 void BlendRowOpacityAvx2(const TColor32* src, TColor32* dst, int count,
                                    std::uint32_t opacity) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i master = _mm256_set1_epi32(static_cast<int>(opacity & 0xFFu));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        const __m256i alphaPlusOne = _mm256_add_epi32(_mm256_srli_epi32(s, 24), one);
        const __m256i weights = _mm256_srli_epi32(_mm256_mullo_epi16(alphaPlusOne, master), 8);
        if (AllLanes(_mm256_cmpeq_epi32(weights, zero)))
            continue;
        _mm256_storeu_si256(out, MixPixels(s, _mm256_loadu_si256(out), weights));
    }
    if (i < count)
        BlendRowOpacitySse2(src + i, dst + i, count - i, opacity);
}

}  // namespace velmo::blend

#endif
