#pragma once

#include "User/Attribute/Managers/Morvale/MorvaleManager.h"

/// The current that the smart camera drives through its lighting head, and the limits on it.
namespace zkvora::AttributeManagers {

/// The current that a caller insists on, which must lie within the limits while the lighting is on; or
/// KRO_LIGHTING_CURRENT_AUTOMATIC, which follows the desired current as far as the limits allow and can be
/// chosen only before the unit is configured.
class MorvaleLightingUserSetCurrent : public MorvaleManager<double> {
public:
    explicit MorvaleLightingUserSetCurrent(double initial) : current_(initial) {}

    void Set(double value, bool apply, Status& status);
    double Get(bool live, Status& status) const;
    void Validate(Status& status);
    Status RangeError() const { return KRO_ERR_INVALID_LIGHTING_CURRENT; }

private:
    double current_;
};

/// A live change drives this current, clamped to the present limits.
class MorvaleLightingDesiredCurrent : public MorvaleManager<double> {
public:
    explicit MorvaleLightingDesiredCurrent(double initial) : desired_(initial) {}

    void Set(double value, bool apply, Status& status);
    double Get(bool, Status&) const { return desired_; }
    Status RangeError() const { return KRO_ERR_INVALID_LIGHTING_CURRENT; }

private:
    void Send(Status& status);

    double desired_;
};

class MorvaleLightingMaxCurrent : public MorvaleManager<double> {
public:
    double Get(bool live, Status& status) const;
};

/// Why the current is lower than desired; 0 when it is not.
class MorvaleLightingCurrentCoercion : public MorvaleManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

/// A limit of the camera's current source, read from the EEPROM when the unit's attributes are made.
class MorvaleHWLightingLimit : public Manager<double> {
public:
    enum class Selector { MaxContinuousCurrent, MaxStrobedCurrent, MinCurrent, MaxStrobeDutyCycle };

    explicit MorvaleHWLightingLimit(Selector selector) : selector_(selector) {}

    void Bind(VORAAcqUnit& unit);
    double Get(bool, Status&) const { return limit_; }

private:
    Selector selector_;
    double limit_ = 0.0;
};

/// A limit of the attached head. Only the head "Other" takes a Set; a named head ignores it.
class MorvaleUserLightingLimit : public MorvaleManager<double> {
public:
    enum class Selector { ContinuousCurrent, MaxStrobeDutyCycle, MaxStrobeDuration, StrobedCurrent };

    explicit MorvaleUserLightingLimit(Selector selector) : selector_(selector) {}

    void Set(double value, bool apply, Status& status);
    double Get(bool live, Status& status) const;

    /// The code with which the unit's check of the head refuses this limit.
    Status RangeError() const;

private:
    Selector selector_;
};

} // namespace zkvora::AttributeManagers
