#include "User/Attribute/Managers/Morvale/ExposureManagers.h"

#include "Shared/SaturatingCast.h"
#include "User/Attribute/Managers/Morvale/LiveChange.h"

namespace zkvora::AttributeManagers {

void MorvaleExposure::Set(double value, bool apply, Status& status)
{
    const double current = ReadCurrentBeforeLiveChange(Unit(), apply, status);
    ChangeSetting(exposure_, value, apply, status, [&] {
        Validate(status);
        if (!IsError(status))
            Send(current, status);
    });
}

// A negative exposure has no step count to read back as, and the range check refuses it.
double MorvaleExposure::Get(bool, Status&) const
{
    if (exposure_ < 0.0)
        return exposure_;
    return Steps() * Camera().GetExposureStep() + Camera().GetExposureOffset();
}

void MorvaleExposure::Validate(Status& status)
{
    const double effective = Get(false, status);
    if (effective < Read<double>(KRO_ATTR_SENSOR_EXPOSURE_MIN, status) ||
        effective > Camera().GetExposureLimit())
        SetError(status, KRO_ERR_INVALID_EXPOSURE);
}

/// More steps than the counter holds read as its limit, which the range check refuses.
uint32_t MorvaleExposure::Steps() const
{
    return SaturatingCast<uint32_t>(exposure_ / Camera().GetExposureStep() + 0.5);
}

void MorvaleExposure::Send(double previousCurrent, Status& status)
{
    using Data = MorvaleConfigurationData;
    LiveChange change(Camera(), status);
    const double window = Read<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, status) + exposure_;
    change.Add(Data::kChangeExposure, &Data::exposureSteps, Steps());
    change.Add(Data::kChangeExposure, &Data::exposureWindowMs, SaturatingCast<uint32_t>(window));
    change.FollowMaxFrameRate();
    change.FollowLightingLimit(previousCurrent);
    change.Send();
}

double MorvaleExposureMin::Get(bool, Status&) const
{
    return Camera().GetExposureStep() + Camera().GetExposureOffset();
}

double MorvaleExposureMax::Get(bool, Status&) const
{
    return Camera().GetExposureMax();
}

double MorvaleExposureInc::Get(bool, Status&) const
{
    return Camera().GetExposureStep();
}

} // namespace zkvora::AttributeManagers
