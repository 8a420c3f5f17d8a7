/*
 * Keeps the gain and brightness levels, which share one Set and one Validate and differ only in
 * the constant record that each constructor passes to the base. A live Set stores the level,
 * checks it against the maximum attribute named in that record and sends the one field to the
 * camera; an error on the way puts the old level back.
 */
#include "User/Attribute/Managers/Morvale/GainManagers.h"

#include "User/Attribute/Managers/Morvale/LiveChange.h"

namespace zkvora::AttributeManagers {

struct MorvaleSensorLevel::Kind {
    AttributeId maximum;
    Status tooHigh;
    uint32_t changeBit;
    LiveChange::Field field;
    bool addsGainOffset;
};

constexpr MorvaleSensorLevel::Kind MorvaleGain::kKind{
    .maximum = KRO_ATTR_SENSOR_GAIN_MAX,
    .tooHigh = KRO_ERR_INVALID_GAIN,
    .changeBit = MorvaleConfigurationData::kChangeGain,
    .field = &MorvaleConfigurationData::gain,
    .addsGainOffset = true,
};

constexpr MorvaleSensorLevel::Kind MorvaleBrightness::kKind{
    .maximum = KRO_ATTR_SENSOR_BRIGHTNESS_MAX,
    .tooHigh = KRO_ERR_INVALID_BRIGHTNESS,
    .changeBit = MorvaleConfigurationData::kChangeBrightness,
    .field = &MorvaleConfigurationData::brightness,
    .addsGainOffset = false,
};

MorvaleGain::MorvaleGain() : MorvaleSensorLevel(kKind) {}

MorvaleBrightness::MorvaleBrightness() : MorvaleSensorLevel(kKind) {}

void MorvaleSensorLevel::Set(uint32_t value, bool apply, Status& status)
{
    ChangeSetting(level_, value, apply, status, [&] {
        Validate(status);
        const uint32_t offset = kind_->addsGainOffset ? Camera().GetEepromGainOffset() : 0;
        LiveChange change(Camera(), status);
        // The offset goes only into the record, after the range check: a gain of 10 with an offset
        // of 3 is sent as 13 and still reads back as 10.
        change.Add(kind_->changeBit, kind_->field, level_ + offset);
        change.Send();
    });
}

void MorvaleSensorLevel::Validate(Status& status)
{
    if (level_ > Read<uint32_t>(kind_->maximum, status))
        SetError(status, kind_->tooHigh);
}

uint32_t MorvaleGainMax::Get(bool, Status&) const
{
    return Camera().GetGainMax();
}

} // namespace zkvora::AttributeManagers
