#include "User/Attribute/Managers/Morvale/FrameRateManagers.h"

#include "Shared/SaturatingCast.h"
#include "User/Attribute/Managers/Morvale/LiveChange.h"
#include "User/TriggerDrive/AcquisitionTriggerList.h"

#include <algorithm>

namespace zkvora::AttributeManagers {
namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
/// One tick of the frame clock, in milliseconds.
constexpr double kClockTick = 0.00002;

/// Strobes that take a larger share of a shorter period lower the lighting limit.
void SendFramePeriod(VORAAcqUnitMorvale& camera, double currentBefore, Status& status)
{
    LiveChange change(camera, status);
    change.AddFramePeriod();
    change.FollowLightingLimit(currentBefore);
    change.Send();
}

} // namespace

void MorvaleFrameRateUserOnly::Set(double value, bool, Status& status)
{
    if (!IsError(status))
        Write<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, true, status);
    if (!IsError(status))
        Write(KRO_ATTR_FRAME_RATE_INTERNAL, value, status);
}

double MorvaleFrameRateUserOnly::Get(bool, Status& status) const
{
    return Read<double>(KRO_ATTR_FRAME_RATE_INTERNAL, status);
}

void MorvaleFrameRateInternal::Set(double value, bool apply, Status& status)
{
    const double current = ReadCurrentBeforeLiveChange(Unit(), apply, status);
    ChangeSetting(fixedRate_, value, apply, status, [&] {
        if (Camera().GetFrameRateMode() != FrameRateMode::Fixed)
            return;
        Validate(status);
        SendFramePeriod(Camera(), current, status);
    });
}

double MorvaleFrameRateInternal::Get(bool, Status& status) const
{
    if (Camera().GetFrameRateMode() == FrameRateMode::Fixed)
        return fixedRate_;
    return Read<double>(KRO_ATTR_MAX_FRAME_RATE, status);
}

void MorvaleFrameRateInternal::Validate(Status& status)
{
    const double rate = Get(false, status);
    const bool inRange = rate >= Read<double>(KRO_ATTR_MIN_FRAME_RATE, status) &&
                         rate <= Read<double>(KRO_ATTR_MAX_FRAME_RATE, status) + kRoundingAllowance;
    if (!inRange)
        SetError(status, KRO_ERR_INVALID_FRAME_RATE);
}

double MorvaleMaxFrameRate::Get(bool, Status& status) const
{
    const auto exposure = Read<double>(KRO_ATTR_SENSOR_EXPOSURE, status);
    const auto rampUp = Read<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, status);
    const bool strobing = IsStrobing(status);
    if (IsError(status))
        return 0.0;

    double period = exposure + rampUp + Camera().GetExposureStep() + kClockTick;
    // A strobed exposure cannot overlap the readout of the frame before it.
    if (strobing)
        period += Camera().GetModeFramePeriod();
    return std::min(Camera().GetMaxFrameRate(),
                    kMillisecondsPerSecond / std::max(period, BufferTriggerDelay()));
}

bool MorvaleMaxFrameRate::IsStrobing(Status& status) const
{
    return Read<uint32_t>(KRO_ATTR_LIGHTING_MODE, status) == KRO_LIGHTING_STROBED ||
           Read<uint32_t>(KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, status) != KRO_STROBE_OFF ||
           Read<uint32_t>(KRO_ATTR_LIGHTING_EXT_STROBE_24V, status) != KRO_STROBE_OFF;
}

/// A delay in other units than milliseconds counts as none.
double MorvaleMaxFrameRate::BufferTriggerDelay() const
{
    const auto trigger = Unit().GetAcquisitionTriggers().Get(TriggerAction::Buffer);
    return trigger && trigger->units == TriggerDelayUnits::Milliseconds ? trigger->delay : 0.0;
}

void MorvaleFixedFrameRateMode::Set(Bool32 value, bool apply, Status& status)
{
    const double current = ReadCurrentBeforeLiveChange(Unit(), apply, status);
    ChangeSetting(fixed_, value, apply, status, [&] {
        if (Camera().GetFrameRateMode() != FrameRateMode::Triggered)
            Send(current, status);
    });
}

void MorvaleFixedFrameRateMode::Send(double currentBefore, Status& status)
{
    Status rateCheck = KRO_SUCCESS;
    if (fixed_)
        ValidateAttribute(Unit(), KRO_ATTR_FRAME_RATE_INTERNAL, rateCheck);
    if (IsError(rateCheck))
        Write(KRO_ATTR_FRAME_RATE_INTERNAL, Read<double>(KRO_ATTR_MAX_FRAME_RATE, status), status);
    else
        SendFramePeriod(Camera(), currentBefore, status);
}

uint32_t MorvaleFrameTimeout::Get(bool, Status& status) const
{
    const AcquisitionTriggerList& triggers = Unit().GetAcquisitionTriggers();
    const uint32_t endTriggers = triggers.HasAction(TriggerAction::EndOfAcquisition) ? 1 : 0;
    if (triggers.GetNumTriggers() > endTriggers)
        return timeout_;
    const double longestPeriod = kMillisecondsPerSecond / Read<double>(KRO_ATTR_MIN_FRAME_RATE, status);
    return SaturatingCast<uint32_t>(longestPeriod + kMillisecondsPerSecond);
}

void MorvaleSendSoftwareTrigger::Set(Bool32 value, bool apply, Status& status)
{
    if (IsError(status) || !value || !apply)
        return;
    if (!hasSoftwareTrigger_)
        return SetError(status, KRO_ERR_NO_SOFTWARE_TRIGGER);
    Camera().SendSoftwareTrigger(status);
}

void MorvaleSendSoftwareTrigger::Validate(Status&)
{
    hasSoftwareTrigger_ = Unit().GetAcquisitionTriggers().HasPinType(TriggerPinType::Software);
}

} // namespace zkvora::AttributeManagers
