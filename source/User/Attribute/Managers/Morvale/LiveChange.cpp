#include "User/Attribute/Managers/Morvale/LiveChange.h"

namespace zkvora::AttributeManagers {

using Data = MorvaleConfigurationData;

void ValidateAttribute(const VORAAcqUnit& unit, AttributeId id, Status& status)
{
    if (!IsError(status))
        unit.GetAttributeMap().Lookup(id)->Validate(status);
}

void LiveChange::Add(uint32_t changeBit, Field field, uint32_t value)
{
    data_.changeMask |= changeBit;
    data_.*field = value;
}

void LiveChange::AddLightingCurrent(double current)
{
    Add(Data::kChangeLightingCurrent, &Data::lightingCurrentCode, camera_.CalcStrobedCurrentLimit(current));
}

void LiveChange::AddFramePeriod()
{
    Add(Data::kChangeFramePeriod, &Data::framePeriodTicks, ReadFramePeriod());
}

void LiveChange::FollowMaxFrameRate(uint32_t periodInForce)
{
    const FrameRateMode mode = camera_.GetFrameRateMode();
    if (mode == FrameRateMode::Triggered)
        return;
    // In free run the check finds a rate so low that its period would overflow the register.
    ValidateAttribute(camera_, KRO_ATTR_FRAME_RATE_INTERNAL, status_);
    if (mode == FrameRateMode::FreeRunning && ReadFramePeriod() != periodInForce)
        AddFramePeriod();
}

void LiveChange::FollowLightingLimit(double currentBefore)
{
    ValidateAttribute(camera_, KRO_ATTR_LIGHTING_CURRENT, status_);
    const auto current = camera_.GetAttributeValue<double>(KRO_ATTR_LIGHTING_CURRENT, status_);
    if (camera_.CalcStrobedCurrentLimit(current) != camera_.CalcStrobedCurrentLimit(currentBefore))
        return AddLightingCurrent(current);
    // A desired current above a fixed one is driven as far as the old limit allowed, which may be too far
    // now.
    const uint32_t held = camera_.HoldDrivenCurrentWithinLimits(status_);
    if (held != camera_.GetDrivenCurrentCode())
        Add(Data::kChangeLightingCurrent, &Data::lightingCurrentCode, held);
}

uint32_t LiveChange::ReadFramePeriod() const
{
    const auto rate = camera_.GetAttributeValue<double>(KRO_ATTR_FRAME_RATE_INTERNAL, status_);
    return IsError(status_) ? kUnknownPeriod : VORAAcqUnitMorvale::CalcFramePeriodTicks(rate);
}

void LiveChange::Send()
{
    if (!IsError(status_))
        camera_.ConfigureMorvaleData(data_, status_);
}

} // namespace zkvora::AttributeManagers
