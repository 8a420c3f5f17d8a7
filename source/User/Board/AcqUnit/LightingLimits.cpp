/*
 * Derives the largest current a lighting head tolerates from its record, and checks that the
 * record's limits are usable. The strobed limit passes three stages: the algorithm must be the
 * linear one, the duty cycle must be within the head's maximum, and only then is the curve
 * searched. Both functions read the curve through the same view of the record and report refusals
 * through the status.
 */
#include "User/Board/AcqUnit/LightingLimits.h"

#include "User/CameraFile/Light/LightRecord.h"

#include <algorithm>
#include <span>

namespace zkvora {

namespace {

// The only way to read a curve: straight lines between its points.
constexpr uint32_t kLinearAlgorithm = 0;

// Returns a view, not a copy, so the record must outlive it, and curvePointCount must not exceed
// what curvePoints holds.
std::span<const LightCurvePoint> CurveOf(const LightRecord& head)
{
    return {head.curvePoints, head.curvePointCount};
}

} // namespace

// Through (1, 10) and (3, 4) the slope is -3, so x = 2 gives -6 + 13 = 7. The two x values must
// differ.
double Interpolate(const LightCurvePoint& from, const LightCurvePoint& to, double x)
{
    const double slope = (to.y - from.y) / (to.x - from.x);
    return slope * x + (from.y - from.x * slope);
}

LightingLimit StrobedHeadLimit(const LightRecord& head, double duration, double dutyPercent, Status& status)
{
    if (head.algorithm != kLinearAlgorithm) {
        SetError(status, KRO_ERR_INVALID_LIGHT_RECORD);
        return {};
    }
    // A duty cycle exactly at the maximum still uses the curve.
    if (head.maximumDutyCycleStrobed < dutyPercent)
        return {head.maximumCurrentContinuous, LightingCoercion::DutyCycleExceeded};

    const auto curve = CurveOf(head);
    // Finds the first point whose x is not below the duration, which relies on points ascending in
    // x.
    const auto point = std::ranges::lower_bound(curve, duration, {}, &LightCurvePoint::x);
    // This test comes first because an empty curve has begin equal to end, and there is then no
    // point to read.
    if (point == curve.end())
        return {head.maximumCurrentContinuous, LightingCoercion::StrobeBeyondCurve};
    // Up to the first point its current applies unchanged; past this test point[-1] exists.
    if (point == curve.begin())
        return {point->y, LightingCoercion::HeadLimit};
    return {Interpolate(point[-1], *point, duration), LightingCoercion::HeadLimit};
}

// The tests are written so that a limit that is not a number fails them; it would otherwise limit nothing.
void ValidateLightRecord(const LightRecord& head, double minCurrent, Status& status)
{
    if (!(head.maximumCurrentContinuous >= minCurrent))
        return SetError(status, KRO_ERR_INVALID_LIGHT_CONTINUOUS_CURRENT);
    if (!(head.maximumDutyCycleStrobed >= 0.0 && head.maximumDutyCycleStrobed <= 100.0))
        return SetError(status, KRO_ERR_INVALID_LIGHT_DUTY_CYCLE);
    if (head.algorithm != kLinearAlgorithm)
        return SetError(status, KRO_ERR_INVALID_LIGHT_RECORD);

    for (const LightCurvePoint& point : CurveOf(head)) {
        if (!(point.x >= 0.0))
            return SetError(status, KRO_ERR_INVALID_LIGHT_STROBE_DURATION);
        if (!(point.y >= minCurrent))
            return SetError(status, KRO_ERR_INVALID_LIGHT_STROBE_CURRENT);
    }
}

} // namespace zkvora
