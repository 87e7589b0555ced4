#include "core/audio/BiquadCascade.h"

// This file is compiled with -ffp-contract=fast: where the processor has fused
// multiply-add, each filter step is five of them.

namespace velmo {

namespace {

typedef float Lanes __attribute__((vector_size(32)));
typedef int LaneInts __attribute__((vector_size(32)));

constexpr int kBandsPerGroup = 4;
constexpr std::size_t kMaxGroups = kMaxCascade / kBandsPerGroup;

struct Packed {
    Lanes b0[kMaxGroups], b1[kMaxGroups], b2[kMaxGroups], a1[kMaxGroups], a2[kMaxGroups];
    Lanes z1[kMaxGroups], z2[kMaxGroups];
};

void pack(Biquad* const* chain, std::size_t count, std::size_t groups, Packed& p) {
    for (std::size_t g = 0; g < groups; ++g)
        for (int j = 0; j < kBandsPerGroup; ++j) {
            const std::size_t c = g * kBandsPerGroup + static_cast<std::size_t>(j);
            const Biquad identity;
            const Biquad& q = c < count ? *chain[c] : identity;
            for (int ch = 0; ch < 2; ++ch) {
                const int lane = 2 * j + ch;
                p.b0[g][lane] = q.b0;
                p.b1[g][lane] = q.b1;
                p.b2[g][lane] = q.b2;
                p.a1[g][lane] = q.a1;
                p.a2[g][lane] = q.a2;
                p.z1[g][lane] = q.z1[ch];
                p.z2[g][lane] = q.z2[ch];
            }
        }
}

void unpack(const Packed& p, Biquad* const* chain, std::size_t count) {
    for (std::size_t c = 0; c < count; ++c)
        for (int ch = 0; ch < 2; ++ch) {
            const std::size_t g = c / kBandsPerGroup;
            const int lane = static_cast<int>(c % kBandsPerGroup) * 2 + ch;
            chain[c]->z1[ch] = p.z1[g][lane];
            chain[c]->z2[ch] = p.z2[g][lane];
        }
}

// Step t feeds frame t to filter 0; filter c works on frame t - c. The first and last
// steps of a call have filters without a frame of this call: their history stays as
// it is (the lanes are masked), so calls join seamlessly. `Fixed` is the number of
// groups when it is known at compile time (0 otherwise): then the histories stay in
// registers instead of going through memory on every step.
template <std::size_t Fixed>
[[gnu::always_inline]] inline void steps(Packed& p, std::size_t groupCount, float* samples,
                                         long n) {
    constexpr std::size_t kSlots = Fixed ? Fixed : kMaxGroups;
    const std::size_t groups = Fixed ? Fixed : groupCount;
    Lanes z1[kSlots], z2[kSlots], out[kSlots];
    for (std::size_t g = 0; g < groups; ++g) {
        z1[g] = p.z1[g];
        z2[g] = p.z2[g];
        out[g] = Lanes{};
    }
    const LaneInts bandOfLane = {0, 0, 1, 1, 2, 2, 3, 3};
    const long delay = static_cast<long>(groups) * kBandsPerGroup - 1;
    for (long t = 0; t < n + delay; ++t) {
        Lanes input = {};
        if (t < n) {
            input[6] = samples[2 * t];
            input[7] = samples[2 * t + 1];
        }
        const bool edge = t < delay || t >= n;
        // From the last group down, so each group still sees its predecessor's output of
        // the previous step.
        for (long g = static_cast<long>(groups) - 1; g >= 0; --g) {
            const Lanes before = g ? out[g - 1] : input;
            const Lanes x = __builtin_shufflevector(out[g], before, 14, 15, 0, 1, 2, 3, 4, 5);
            const Lanes y = p.b0[g] * x + z1[g];
            const Lanes nextZ1 = p.b1[g] * x - p.a1[g] * y + z2[g];
            const Lanes nextZ2 = p.b2[g] * x - p.a2[g] * y;
            if (!edge) {
                z1[g] = nextZ1;
                z2[g] = nextZ2;
            } else {
                const LaneInts frame = static_cast<int>(t - g * kBandsPerGroup) - bandOfLane;
                const LaneInts keep = (frame >= 0) & (frame < static_cast<int>(n));
                z1[g] = (Lanes)(((LaneInts)nextZ1 & keep) | ((LaneInts)z1[g] & ~keep));
                z2[g] = (Lanes)(((LaneInts)nextZ2 & keep) | ((LaneInts)z2[g] & ~keep));
            }
            out[g] = y;
        }
        if (t >= delay) {
            samples[2 * (t - delay)] = out[groups - 1][6];
            samples[2 * (t - delay) + 1] = out[groups - 1][7];
        }
    }
    for (std::size_t g = 0; g < groups; ++g) {
        p.z1[g] = z1[g];
        p.z2[g] = z2[g];
    }
}

[[gnu::always_inline]] inline void cascade(Biquad* const* chain, std::size_t count, float* samples,
                                           std::size_t frames) {
    const std::size_t groups = (count + kBandsPerGroup - 1) / kBandsPerGroup;
    Packed p;
    pack(chain, count, groups, p);
    const long n = static_cast<long>(frames);
    switch (groups) {
        case 1:
            steps<1>(p, groups, samples, n);
            break;
        case 2:
            steps<2>(p, groups, samples, n);
            break;
        case 3:  // the player's ten bands
            steps<3>(p, groups, samples, n);
            break;
        default:
            steps<0>(p, groups, samples, n);
            break;
    }
    unpack(p, chain, count);
}

void cascadePortable(Biquad* const* chain, std::size_t count, float* samples, std::size_t frames) {
    cascade(chain, count, samples, frames);
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void cascadeAvx2(Biquad* const* chain, std::size_t count,
                                                     float* samples, std::size_t frames) {
    cascade(chain, count, samples, frames);
}

bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return yes;
}
#endif

}  // namespace

void RunCascade(Biquad* const* chain, std::size_t count, float* samples, std::size_t frames) {
    if (count == 0 || frames == 0)
        return;
#if defined(__x86_64__)
    if (haveAvx2())
        return cascadeAvx2(chain, count, samples, frames);
#endif
    cascadePortable(chain, count, samples, frames);
}

}  // namespace velmo
