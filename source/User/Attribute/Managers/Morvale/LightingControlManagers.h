#pragma once

#include "User/Attribute/Managers/Morvale/MorvaleManager.h"

/// How the smart camera switches its lighting, and which head is attached. A strobe lowers the maximum frame
/// rate, so a live change may also change the frame period, or be refused for the sake of a fixed rate.
namespace zkvora::AttributeManagers {

class MorvaleLightingMode : public MorvaleManager<uint32_t> {
public:
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool, Status&) const { return mode_; }
    void Validate(Status& status);

private:
    uint32_t mode_ = 0;
};

/// One of the two external strobe outputs. The 24 V output has no falling-edge setting.
class MorvaleLightingExternal : public MorvaleManager<uint32_t> {
public:
    enum class Output { Ttl5V, Strobe24V };

    explicit MorvaleLightingExternal(Output output) : output_(output) {}

    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool, Status&) const { return setting_; }
    void Validate(Status& status);

private:
    Output output_;
    uint32_t setting_ = 0;
};

/// A Set loads the named head's limits at once. The head "Other" reads back as the empty string.
class MorvaleLightingHead : public MorvaleManager<String> {
public:
    void Set(const String& value, bool apply, Status& status);
    String Get(bool live, Status& status) const;
};

/// The time that the light needs before the exposure starts, read back in whole exposure steps. It starts at
/// the camera's own minimum, below which it cannot strobe. The hardware takes it with a configuration: the
/// next one, or on a configured unit one that a live change sends at once.
class MorvaleLightingRampupDelay : public MorvaleManager<double> {
public:
    void Bind(VORAAcqUnit& unit);
    void Set(double value, bool apply, Status& status);
    double Get(bool live, Status& status) const;
    void Validate(Status& status);
    Status RangeError() const { return KRO_ERR_INVALID_RAMP_UP; }

private:
    double RoundToSteps(double time) const;

    double delay_ = 0.0;
    double minimumDelay_ = 0.0;
};

} // namespace zkvora::AttributeManagers
