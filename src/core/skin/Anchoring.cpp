/*
 * Records one axis and places it again for a new window extent; only the centred case divides,
 * using RoundedQuotient.
 */
#include "core/skin/Anchoring.h"

#include <algorithm>

namespace velmo {

AnchorAxis RecordAxis(int pos, int size, int parentSize) {
    return {pos, size, pos + size / 2, parentSize};
}

int RoundedQuotient(long long a, long long b) {
    // Adding b to twice |a| before dividing by 2b rounds halves up in magnitude: 7/2 gives 4, and
    // -7/2 gives -4.
    const long long q = (2 * (a < 0 ? -a : a) + b) / (2 * b);
    return static_cast<int>(a < 0 ? -q : q);
}

AxisPlacement PlaceAxis(const AnchorAxis& axis, bool nearAnchored, bool farAnchored,
                        int parentSize) {
    const int grow = parentSize - axis.parentSize;
    if (nearAnchored && farAnchored)
        return {axis.pos, std::max(0, axis.size + grow)};
    if (nearAnchored)
        return {axis.pos, axis.size};
    if (farAnchored)
        return {axis.pos + grow, axis.size};
    // A window that had no extent when the record was made gives no proportion to keep.
    if (axis.parentSize <= 0)
        return {axis.pos, axis.size};
    const int centre =
        RoundedQuotient(static_cast<long long>(axis.centre) * parentSize, axis.parentSize);
    return {centre - axis.size / 2, axis.size};
}

}  // namespace velmo
