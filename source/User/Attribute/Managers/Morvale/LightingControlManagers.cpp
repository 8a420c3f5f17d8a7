#include "User/Attribute/Managers/Morvale/LightingControlManagers.h"

#include "Shared/Eeprom.h"
#include "Shared/SaturatingCast.h"
#include "Shared/Text.h"
#include "User/Attribute/Managers/Morvale/LiveChange.h"

namespace zkvora::AttributeManagers {
namespace {

using Data = MorvaleConfigurationData;

struct OutputConfiguration {
    uint32_t capability;
    uint32_t highestSetting;
    uint32_t changeBit;
    LiveChange::Field field;
};

/// In the order of MorvaleLightingExternal::Output.
constexpr OutputConfiguration outputConfigurations[] = {
    {KRO_LIGHTING_CAP_STROBE_5V_TTL, KRO_STROBE_FALLING, Data::kChangeStrobe5V, &Data::strobe5V},
    {KRO_LIGHTING_CAP_STROBE_24V, KRO_STROBE_RISING, Data::kChangeStrobe24V, &Data::strobe24V},
};

constexpr uint16_t kDefaultRampUpMicroseconds = 156;
constexpr uint32_t kMaxRampUpSteps = 255;

/// Off is always allowed; any other setting needs the capability.
bool IsSupported(VORAAcqUnit& unit, uint32_t setting, uint32_t highest, uint32_t capability, Status& status)
{
    if (setting == 0)
        return true;
    const auto capabilities =
        BoardAttributesOf(unit).GetValue<uint32_t>(KRO_ATTR_LIGHTING_CAPABILITIES, status);
    return setting <= highest && (capabilities & capability) != 0;
}

} // namespace

void MorvaleLightingMode::Set(uint32_t value, bool apply, Status& status)
{
    LiveChange change(Camera(), status);
    const uint32_t periodInForce = change.ReadFramePeriod();
    ChangeSetting(mode_, value, apply, status, [&] {
        Validate(status);
        change.Add(Data::kChangeLightingMode, &Data::lightingMode, mode_);
        change.AddLightingCurrent(Read<double>(KRO_ATTR_LIGHTING_CURRENT, status));
        ValidateAttribute(Unit(), KRO_ATTR_LIGHTING_CURRENT, status);
        ValidateAttribute(Unit(), KRO_ATTR_LIGHTING_RAMPUP_DELAY, status);
        change.FollowMaxFrameRate(periodInForce);
        change.Send();
    });
}

void MorvaleLightingMode::Validate(Status& status)
{
    if (!IsSupported(Unit(), mode_, KRO_LIGHTING_STROBED, KRO_LIGHTING_CAP_HEAD, status))
        SetError(status, KRO_ERR_INVALID_LIGHTING_MODE);
}

void MorvaleLightingExternal::Set(uint32_t value, bool apply, Status& status)
{
    const OutputConfiguration& output = outputConfigurations[static_cast<size_t>(output_)];
    const double current = ReadCurrentBeforeLiveChange(Unit(), apply, status);
    LiveChange change(Camera(), status);
    const uint32_t periodInForce = change.ReadFramePeriod();
    ChangeSetting(setting_, value, apply, status, [&] {
        Validate(status);
        change.Add(output.changeBit, output.field, setting_);
        change.FollowMaxFrameRate(periodInForce);
        // A slower free run lowers the duty cycle of the strobes, and so raises their limit.
        change.FollowLightingLimit(current);
        change.Send();
    });
}

void MorvaleLightingExternal::Validate(Status& status)
{
    const OutputConfiguration& output = outputConfigurations[static_cast<size_t>(output_)];
    if (!IsSupported(Unit(), setting_, output.highestSetting, output.capability, status))
        SetError(status, KRO_ERR_INVALID_STROBE_MODE);
}

void MorvaleLightingHead::Set(const String& value, bool, Status& status)
{
    if (!IsError(status))
        Camera().LoadLightingConfiguration(EqualsIgnoringCase(value, "Other") ? String() : value, status);
}

String MorvaleLightingHead::Get(bool, Status&) const
{
    return Camera().GetLightRecord().GetSignedIdentity();
}

void MorvaleLightingRampupDelay::Bind(VORAAcqUnit& unit)
{
    MorvaleManager::Bind(unit);
    const uint16_t word = ReadEeprom16(EepromOffset::LightingRampUp);
    const double needed = (word == kUnprogrammedEepromWord ? kDefaultRampUpMicroseconds : word) / 1000.0;
    const double nearest = RoundToSteps(needed);
    minimumDelay_ = nearest < needed ? nearest + Camera().GetExposureStep() : nearest;
    delay_ = minimumDelay_;
}

// A configured unit computes the lighting limit and the maximum frame rate from the delay at once, so the
// hardware must strobe with it at once too, and the current and the frame rate must suit it. The hardware
// takes the delay only with a whole configuration record, which also brings an automatic current that
// follows the new limit, and the period of a free run.
void MorvaleLightingRampupDelay::Set(double value, bool apply, Status& status)
{
    if (!apply) {
        delay_ = value;
        return;
    }
    bool sent = false;
    StoreOrRestore(delay_, value, status, [&] {
        if (!IsError(status))
            Validate(status);
        ValidateAttribute(Unit(), KRO_ATTR_LIGHTING_CURRENT, status);
        ValidateAttribute(Unit(), KRO_ATTR_FRAME_RATE_INTERNAL, status);
        sent = !IsError(status);
        Camera().ReconfigureMorvaleData(status);
    });
    // A record that failed part of the way may have put the new strobe in force, which the restored delay
    // no longer describes.
    if (sent && IsError(status)) {
        Status resend = KRO_SUCCESS;
        Camera().ReconfigureMorvaleData(resend);
    }
}

double MorvaleLightingRampupDelay::Get(bool, Status&) const
{
    return RoundToSteps(delay_);
}

void MorvaleLightingRampupDelay::Validate(Status& status)
{
    const bool strobed = Read<uint32_t>(KRO_ATTR_LIGHTING_MODE, status) == KRO_LIGHTING_STROBED;
    const bool inRange = delay_ <= kMaxRampUpSteps * Camera().GetExposureStep() + kRoundingAllowance &&
                         delay_ >= (strobed ? minimumDelay_ - kRoundingAllowance : 0.0);
    if (!inRange)
        SetError(status, KRO_ERR_INVALID_RAMP_UP);
}

double MorvaleLightingRampupDelay::RoundToSteps(double time) const
{
    const double step = Camera().GetExposureStep();
    return SaturatingCast<int32_t>(time / step + 0.5) * step;
}

} // namespace zkvora::AttributeManagers
