#pragma once
// How a control follows a size change of its window, one axis at a time. When a
// control's bounds or anchors are set it records its position, size and centre and the
// window's client extent at that moment; every later extent is laid out from that record,
// so repeated resizes never accumulate rounding.

#include "core/skin/SkinValues.h"

namespace velmo {

struct AnchorAxis {
    int pos = 0;
    int size = 0;
    int centre = 0;      // pos + size div 2
    int parentSize = 0;  // the window's client extent when recorded
};

AnchorAxis RecordAxis(int pos, int size, int parentSize);

struct AxisPlacement {
    int pos = 0;
    int size = 0;
    friend bool operator==(const AxisPlacement&, const AxisPlacement&) = default;
};

// Near only keeps the position; far only keeps the distance to the far edge; both
// stretch the size with the window (never below 0); neither moves the centre in
// proportion, rounded to the nearest integer with halves away from zero.
AxisPlacement PlaceAxis(const AnchorAxis& axis, bool nearAnchored, bool farAnchored,
                        int parentSize);

// Rounds a / b (b > 0) to the nearest integer, halves away from zero.
int RoundedQuotient(long long a, long long b);

}  // namespace velmo
