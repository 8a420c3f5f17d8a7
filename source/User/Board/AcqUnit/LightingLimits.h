#pragma once

#include "Shared/Status.h"

#include <zkvora/attributes.h>

#include <cmath>
#include <cstdint>

namespace zkvora {

struct LightCurvePoint;
struct LightRecord;

/// What decides the largest lighting current.
enum class LightingCoercion : uint32_t {
    None = KRO_COERCION_NONE,
    HardwareMaximum = KRO_COERCION_HARDWARE,
    DutyCycleExceeded = KRO_COERCION_DUTY_CYCLE,
    StrobeBeyondCurve = KRO_COERCION_STROBE_DURATION,
    HeadLimit = KRO_COERCION_HEAD,
};

struct LightingLimit {
    double current = 0.0;
    LightingCoercion coercion = LightingCoercion::None;

    /// A head's limit that is not a number, as a curve with an infinite point can give, limits nothing.
    LightingLimit CappedAt(double hardwareMaximum) const
    {
        return hardwareMaximum < current || std::isnan(current)
                   ? LightingLimit{hardwareMaximum, LightingCoercion::HardwareMaximum}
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
