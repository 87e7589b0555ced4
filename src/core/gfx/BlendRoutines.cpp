/*
 * Keeps the table of blend variants this processor can run and a pointer to the one in use.
 * Detection runs once, inside a function-local static: scalar is added first and each faster
 * variant is appended after it, so the last entry is the fastest. ActiveBlendRoutines picks that
 * last entry the first time it is asked. ScopedBlendRoutines swaps the pointer and puts the old
 * one back.
 */
#include "core/gfx/BlendRoutines.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/gfx/BlendKernels.h"

namespace velmo {

namespace {

constexpr BlendRoutines kScalar{"scalar", blend::BlendRowScalar, blend::BlendRowOpacityScalar};
#if defined(VELMO_BLEND_X86)
constexpr BlendRoutines kSse2{"sse2", blend::BlendRowSse2, blend::BlendRowOpacitySse2};
constexpr BlendRoutines kAvx2{"avx2", blend::BlendRowAvx2, blend::BlendRowOpacityAvx2};
#endif

std::vector<BlendRoutines> DetectSupported() {
    std::vector<BlendRoutines> supported{kScalar};
#if defined(VELMO_BLEND_X86)
    __builtin_cpu_init();
    supported.push_back(kSse2);  // every x86-64 processor has SSE2
    if (__builtin_cpu_supports("avx2"))
        supported.push_back(kAvx2);
#endif
    return supported;
}

const std::vector<BlendRoutines>& Supported() {
    // The language makes this initialisation happen once. The push_back order in DetectSupported
    // matters, because ActiveBlendRoutines takes back().
    static const std::vector<BlendRoutines> supported = DetectSupported();
    return supported;
}

// Null until first use; then the fastest supported variant or a pinned one.
std::atomic<const BlendRoutines*> g_active{nullptr};

}  // namespace

std::span<const BlendRoutines> SupportedBlendRoutines() {
    return Supported();
}

const BlendRoutines& ScalarBlendRoutines() {
    return kScalar;
}

const BlendRoutines& ActiveBlendRoutines() {
    const BlendRoutines* active = g_active.load(std::memory_order_relaxed);
    if (active == nullptr) {
        // On an AVX2 processor the vector is {scalar, sse2, avx2}, so avx2 is chosen.
        active = &Supported().back();
        g_active.store(active, std::memory_order_relaxed);
    }
    return *active;
}

void FillColor32(TColor32* dst, int count, TColor32 value) {
    if (count > 0)
        std::fill_n(dst, count, value);
}

ScopedBlendRoutines::ScopedBlendRoutines(const BlendRoutines& routines)
    : previous_(&ActiveBlendRoutines()) {
    g_active.store(&routines, std::memory_order_relaxed);
}

ScopedBlendRoutines::~ScopedBlendRoutines() {
    g_active.store(previous_, std::memory_order_relaxed);
}

}  // namespace velmo
