#pragma once
// Rounding as the controls' mappings do it: to the nearest integer, halves to the even
// neighbour, independent of the floating-point environment.

#include <cmath>

namespace velmo {

inline int RoundHalfEven(double x) {
    const double below = std::floor(x);
    const double fraction = x - below;
    if (fraction < 0.5)
        return static_cast<int>(below);
    if (fraction > 0.5)
        return static_cast<int>(below + 1);
    return std::fmod(below, 2.0) == 0.0 ? static_cast<int>(below) : static_cast<int>(below + 1);
}

}  // namespace velmo
