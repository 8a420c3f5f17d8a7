#pragma once

#include "User/Attribute/Managers/Morvale/MorvaleManager.h"

/// Binning and partial scan. Each step of either halves the number of lines that the sensor delivers.
namespace zkvora::AttributeManagers {

/// Fronts the stored attribute that holds the mode, and refits the unit's rectangles when the mode changes.
/// Binning and partial scan exclude each other, which only the validation reports.
class MorvaleSensorMode : public UnitManager<uint32_t> {
public:
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;
    void Validate(Status& status);

protected:
    explicit MorvaleSensorMode(AttributeId stored) : stored_(stored) {}

private:
    bool IsStoredModeValid() const;

    AttributeId stored_;
    /// The mode that the rectangles fit; it differs from the stored one while that is out of range.
    uint32_t fittedMode_ = 0;
};

class MorvaleBinning : public MorvaleSensorMode {
public:
    MorvaleBinning() : MorvaleSensorMode(KRO_ATTR_SENSOR_BINNING_INTERNAL) {}
};

class MorvalePartialScan : public MorvaleSensorMode {
public:
    MorvalePartialScan() : MorvaleSensorMode(KRO_ATTR_SENSOR_PARTIAL_SCAN_INTERNAL) {}
};

} // namespace zkvora::AttributeManagers
