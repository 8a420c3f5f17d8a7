#pragma once

#include "Shared/Status.h"

#include <cstdint>

namespace zkvora {

struct LightCurvePoint;
struct LightRecord;

/// What decides the largest lighting current.
enum class LightingCoercion : uint32_t {
    None = 0,              ///< The lighting is off, or the head's record is unusable.
    HardwareMaximum = 1,   ///< The camera cannot drive more.
    DutyCycleExceeded = 2, ///< Strobes come too often for the head, so its continuous limit applies.
    StrobeBeyondCurve = 3, ///< Strobes last longer than the head's curve covers; likewise.
    HeadLimit = 4,         ///< The head's continuous limit or its curve.
};

struct LightingLimit {
    double current = 0.0;
    LightingCoercion coercion = LightingCoercion::None;

    constexpr LightingLimit CappedAt(double hardwareMaximum) const
    {
        return hardwareMaximum < current ? LightingLimit{hardwareMaximum, LightingCoercion::HardwareMaximum}
                                         : *this;
    }
};

/// The value at x of the straight line through two points.
double Interpolate(const LightCurvePoint& from, const LightCurvePoint& to, double x);

/// What a lighting head tolerates in strobes of that many milliseconds.
LightingLimit StrobedHeadLimit(const LightRecord& head, double duration, double dutyPercent, Status& status);

/// Checks that a head's limits make sense for a camera that cannot drive less than minCurrent.
void ValidateLightRecord(const LightRecord& head, double minCurrent, Status& status);

} // namespace zkvora
