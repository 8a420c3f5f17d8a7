/*
 * Works out the current for the lighting head from a fixed or automatic setting, a desired current
 * and the limits of camera and head. A fixed current is also written as the desired one, while an
 * automatic one is computed on each read by clamping the desired current. A live change of the
 * desired current is sent through LiveChange, provided that the lighting current passes its check.
 * The head's own limits stay in the camera's light record, so nothing here has to be kept in step
 * with it.
 */
#include "User/Attribute/Managers/Morvale/LightingCurrentManagers.h"

#include "Shared/Eeprom.h"
#include "User/Attribute/Managers/Morvale/LiveChange.h"

namespace zkvora::AttributeManagers {
namespace {

/// In the order of MorvaleHWLightingLimit::Selector.
constexpr EepromOffset kLimitEepromOffsets[] = {EepromOffset::MaxContinuousCurrent,
                                                EepromOffset::MaxStrobedCurrent, EepromOffset::MinCurrent,
                                                EepromOffset::DutyCycleAtMaxCurrent};
constexpr uint16_t kDefaultMinCurrent = 50;

bool IsLightingOn(const VORAAcqUnit& unit, Status& status)
{
    return unit.GetAttributeValue<uint32_t>(KRO_ATTR_LIGHTING_MODE, status) != KRO_LIGHTING_OFF;
}

/// A minimum above the maximum wins, and so it does over a current that is not a number.
double ClampToLimits(const VORAAcqUnit& unit, double current, Status& status)
{
    const auto maximum = unit.GetAttributeValue<double>(KRO_ATTR_LIGHTING_MAX_CURRENT, status);
    const auto minimum = unit.GetAttributeValue<double>(KRO_ATTR_LIGHTING_MIN_CURRENT, status);
    // With limits of 50 and 400, a current of 500 gives 400 and one of 20 gives 50. A NaN makes
    // both comparisons false, so it passes the cap and ends as the minimum; testing `capped <
    // minimum` instead would return the NaN.
    const double capped = maximum < current ? maximum : current;
    return minimum < capped ? capped : minimum;
}

/// A head without a curve of its own has a single point, which stands for its two strobe limits.
auto& LimitIn(auto& record, MorvaleUserLightingLimit::Selector selector)
{
    using enum MorvaleUserLightingLimit::Selector;
    switch (selector) {
    case MaxStrobeDutyCycle:
        return record.maximumDutyCycleStrobed;
    case MaxStrobeDuration:
        return record.curvePoints[0].x;
    case StrobedCurrent:
        return record.curvePoints[0].y;
    case ContinuousCurrent:
        break;
    }
    return record.maximumCurrentContinuous;
}

} // namespace

void MorvaleLightingUserSetCurrent::Set(double value, bool apply, Status& status)
{
    if (IsError(status))
        return;
    // Refused before anything is stored, so the current in force stays as it was.
    if (value == KRO_LIGHTING_CURRENT_AUTOMATIC && apply)
        return SetError(status, KRO_ERR_ATTRIBUTE_NOT_SETTABLE);
    StoreOrRestore(current_, value, status, [&] {
        if (apply)
            Validate(status);
        // The fixed current becomes the desired one as well. If that write fails, StoreOrRestore
        // puts the old current back.
        if (value != KRO_LIGHTING_CURRENT_AUTOMATIC && !IsError(status))
            Write(KRO_ATTR_LIGHTING_DESIRED_CURRENT, value, status);
    });
}

double MorvaleLightingUserSetCurrent::Get(bool, Status& status) const
{
    if (current_ != KRO_LIGHTING_CURRENT_AUTOMATIC)
        return current_;
    // An automatic current reads as 0 while the lighting is off, whatever is desired. With it on,
    // a desired 300 under a maximum of 250 reads as 250.
    if (!IsLightingOn(Unit(), status))
        return 0.0;
    return ClampToLimits(Unit(), Read<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, status), status);
}

void MorvaleLightingUserSetCurrent::Validate(Status& status)
{
    // With the lighting off a fixed current may lie outside the limits. Turning the lighting on
    // live validates the current attribute again, and that catches it.
    if (current_ == KRO_LIGHTING_CURRENT_AUTOMATIC || !IsLightingOn(Unit(), status))
        return;
    // Tests for being inside the limits, not outside, so that a NaN is refused too.
    const bool inRange = current_ <= Read<double>(KRO_ATTR_LIGHTING_MAX_CURRENT, status) &&
                         current_ >= Read<double>(KRO_ATTR_LIGHTING_MIN_CURRENT, status);
    if (!inRange)
        SetError(status, KRO_ERR_INVALID_LIGHTING_CURRENT);
}

/// The present value is sent too: the board is configured from the lighting current, so the hardware may hold
/// another one.
void MorvaleLightingDesiredCurrent::Set(double value, bool apply, Status& status)
{
    if (IsError(status))
        return;
    StoreOrRestore(desired_, value, status, [&] {
        if (apply)
            Send(status);
    });
}

void MorvaleLightingDesiredCurrent::Send(Status& status)
{
    LiveChange change(Camera(), status);
    change.AddLightingCurrent(ClampToLimits(Unit(), desired_, status));
    // Runs before the send because LiveChange::Send does nothing once the status holds an error.
    // The hardware then keeps its current, and the caller's StoreOrRestore takes back the desired
    // one.
    ValidateAttribute(Unit(), KRO_ATTR_LIGHTING_CURRENT, status);
    change.Send();
}

double MorvaleLightingMaxCurrent::Get(bool, Status& status) const
{
    return Camera().GetLightingMaxCurrent(status);
}

uint32_t MorvaleLightingCurrentCoercion::Get(bool, Status& status) const
{
    if (!IsLightingOn(Unit(), status))
        return 0;
    // A fixed current below the desired one counts as coerced just as a clamped one does. Equal
    // values give None.
    const auto desired = Read<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, status);
    // Reading an automatic current also renews the reason that the unit keeps.
    const bool coerced = desired > Read<double>(KRO_ATTR_LIGHTING_CURRENT, status);
    return static_cast<uint32_t>(coerced ? Camera().GetLightingCoercion() : LightingCoercion::None);
}

void MorvaleHWLightingLimit::Bind(VORAAcqUnit&)
{
    const uint16_t word = ReadEeprom16(kLimitEepromOffsets[static_cast<size_t>(selector_)]);
    // Only the minimum has a default: an unprogrammed word becomes 50 there, while the other
    // limits take the word as it is.
    limit_ = selector_ == Selector::MinCurrent && word == kUnprogrammedEepromWord ? kDefaultMinCurrent : word;
}

void MorvaleUserLightingLimit::Set(double value, bool, Status& status)
{
    // A head with an identity keeps its limits, and the caller gets no error for the ignored
    // value.
    if (IsError(status) || !Camera().GetLightRecord().GetSignedIdentity().empty())
        return;
    // Works on a copy, so the camera receives a whole record in which just the selected limit
    // differs.
    LightRecord record = Camera().GetLightRecord();
    LimitIn(record, selector_) = value;
    Camera().LoadLightingLimits(record, status);
}

Status MorvaleUserLightingLimit::RangeError() const
{
    using enum Selector;
    switch (selector_) {
    case MaxStrobeDutyCycle:
        return KRO_ERR_INVALID_LIGHT_DUTY_CYCLE;
    case MaxStrobeDuration:
        return KRO_ERR_INVALID_LIGHT_STROBE_DURATION;
    case StrobedCurrent:
        return KRO_ERR_INVALID_LIGHT_STROBE_CURRENT;
    case ContinuousCurrent:
        break;
    }
    return KRO_ERR_INVALID_LIGHT_CONTINUOUS_CURRENT;
}

double MorvaleUserLightingLimit::Get(bool, Status&) const
{
    return LimitIn(Camera().GetLightRecord(), selector_);
}

} // namespace zkvora::AttributeManagers
