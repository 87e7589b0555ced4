#pragma once
// The row routines every alpha-blended transfer runs through. One integer arithmetic is
// the truth for all of them (see BlendScalar.cpp); the SIMD variants give bit-identical
// results, only faster. The fastest variant the processor runs is chosen once, at first
// use; tests and benchmarks may pin another one for a while with ScopedBlendRoutines.

#include <cstdint>
#include <span>

#include "core/gfx/Color32.h"

namespace velmo {

// Blends Count source pixels over Count destination pixels with the source's own alpha.
using BlendRowFn = void (*)(const TColor32* src, TColor32* dst, int count);
// The same with a master opacity (only its low byte counts) scaling the source alpha.
using BlendRowOpacityFn = void (*)(const TColor32* src, TColor32* dst, int count,
                                   std::uint32_t opacity);

struct BlendRoutines {
    const char* name;
    BlendRowFn blendRow;
    BlendRowOpacityFn blendRowOpacity;
};

// Every variant this processor can run, the portable one ("scalar") first.
std::span<const BlendRoutines> SupportedBlendRoutines();
// The portable reference variant.
const BlendRoutines& ScalarBlendRoutines();
// The variant in use.
const BlendRoutines& ActiveBlendRoutines();

inline void BlendRow(const TColor32* src, TColor32* dst, int count) {
    ActiveBlendRoutines().blendRow(src, dst, count);
}
inline void BlendRowOpacity(const TColor32* src, TColor32* dst, int count, std::uint32_t opacity) {
    ActiveBlendRoutines().blendRowOpacity(src, dst, count, opacity);
}

// Writes `value` into `count` consecutive pixels (nothing for count <= 0).
void FillColor32(TColor32* dst, int count, TColor32 value);

// Makes `routines` the active variant until destruction, then restores the previous
// one. Main thread only, like all drawing.
class [[nodiscard]] ScopedBlendRoutines {
  public:
    explicit ScopedBlendRoutines(const BlendRoutines& routines);
    ~ScopedBlendRoutines();
    ScopedBlendRoutines(const ScopedBlendRoutines&) = delete;
    ScopedBlendRoutines& operator=(const ScopedBlendRoutines&) = delete;

  private:
    const BlendRoutines* previous_;
};

}  // namespace velmo
