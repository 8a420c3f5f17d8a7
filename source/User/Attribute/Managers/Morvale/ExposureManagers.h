#pragma once

#include "User/Attribute/Managers/Morvale/MorvaleManager.h"

/// The exposure time and its bounds. The sensor exposes for a whole number of steps plus a fixed offset.
namespace zkvora::AttributeManagers {

/// Reads back as the sensor will expose. A live change also renews the frame period and the lighting current,
/// which depend on it, and is refused if either would leave its range.
class MorvaleExposure : public MorvaleManager<double> {
public:
    explicit MorvaleExposure(double initial) : exposure_(initial) {}

    void Set(double value, bool apply, Status& status);
    double Get(bool live, Status& status) const;
    void Validate(Status& status);
    Status RangeError() const { return KRO_ERR_INVALID_EXPOSURE; }

private:
    uint32_t Steps() const;
    void Send(double previousCurrent, Status& status);

    double exposure_;
};

class MorvaleExposureMin : public MorvaleManager<double> {
public:
    double Get(bool live, Status& status) const;
};

/// The sensor's nominal maximum. Longer exposures are accepted for as long as the hardware can count them.
class MorvaleExposureMax : public MorvaleManager<double> {
public:
    double Get(bool live, Status& status) const;
};

class MorvaleExposureInc : public MorvaleManager<double> {
public:
    double Get(bool live, Status& status) const;
};

} // namespace zkvora::AttributeManagers
