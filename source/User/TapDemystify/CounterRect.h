#pragma once

#include <cstdint>

#include "Shared/Records/TapGeometry.h"
#include "Shared/Status.h"

namespace zkvora {

class VORAAcqUnit;

/// One line of the counter rectangle, in bytes, cut at the edges of a transfer region.
struct CounterLine {
    uint32_t bytesLeft;
    uint32_t bytesInside;
    uint32_t bytesRight;
};

CounterLine SplitCounterLine(const TapGeometry& geometry, const QuadData& quad);

/// Sets `geometry.counterRect`, the area over which the hardware counts pixels: the bounding box of the
/// transfer regions, widened until it meets the unit's alignment rules.
void CalcCounterRect(const VORAAcqUnit& unit, TapGeometry& geometry, Status& status);

/// The smallest rectangle that holds both; an empty rectangle adds nothing.
Rect BoundingBox(const Rect& first, const Rect& second);

} // namespace zkvora
