#pragma once
// The row kernels behind BlendRoutines, one pair per instruction set. Internal to the
// gfx module: everyone else goes through BlendRoutines.h.

#include <cstdint>

#include "core/gfx/Color32.h"

namespace velmo::blend {

void BlendRowScalar(const TColor32* src, TColor32* dst, int count);
void BlendRowOpacityScalar(const TColor32* src, TColor32* dst, int count, std::uint32_t opacity);

#if defined(__x86_64__)
#define VELMO_BLEND_X86 1
void BlendRowSse2(const TColor32* src, TColor32* dst, int count);
void BlendRowOpacitySse2(const TColor32* src, TColor32* dst, int count, std::uint32_t opacity);
void BlendRowAvx2(const TColor32* src, TColor32* dst, int count);
void BlendRowOpacityAvx2(const TColor32* src, TColor32* dst, int count, std::uint32_t opacity);
#endif

}  // namespace velmo::blend
