#pragma once

#include "User/Attribute/Managers/Morvale/MorvaleManager.h"

/// When the sensor starts its frames: as fast as it can, at a fixed rate, or on a trigger.
namespace zkvora::AttributeManagers {

/// The rate in use. Setting it turns the fixed-rate mode on.
class MorvaleFrameRateUserOnly : public MorvaleManager<double> {
public:
    void Set(double value, bool apply, Status& status);
    double Get(bool live, Status& status) const;
    Status RangeError() const { return KRO_ERR_INVALID_FRAME_RATE; }
};

/// Stores the fixed rate, and reads as the maximum rate in the other modes.
class MorvaleFrameRateInternal : public MorvaleManager<double> {
public:
    explicit MorvaleFrameRateInternal(double initial) : fixedRate_(initial) {}

    void Set(double value, bool apply, Status& status);
    double Get(bool live, Status& status) const;
    void Validate(Status& status);
    Status RangeError() const { return KRO_ERR_INVALID_FRAME_RATE; }

private:
    double fixedRate_;
};

/// The highest rate that the sensor mode, the exposure, the lighting and the trigger delay allow.
class MorvaleMaxFrameRate : public MorvaleManager<double> {
public:
    double Get(bool live, Status& status) const;

private:
    bool IsStrobing(Status& status) const;
    double BufferTriggerDelay() const;
};

/// Turning it on live with a fixed rate that is out of range sets that rate to the maximum.
class MorvaleFixedFrameRateMode : public MorvaleManager<Bool32> {
public:
    void Set(Bool32 value, bool apply, Status& status);
    Bool32 Get(bool, Status&) const { return fixed_; }

private:
    void Send(double currentBefore, Status& status);

    Bool32 fixed_{};
};

/// The stored time-out counts only while a trigger decides when frames come. Otherwise it reads as the
/// longest possible frame period plus a second.
class MorvaleFrameTimeout : public MorvaleManager<uint32_t> {
public:
    explicit MorvaleFrameTimeout(uint32_t initial) : timeout_(initial) {}

    void Set(uint32_t value, bool, Status&) { timeout_ = value; }
    uint32_t Get(bool live, Status& status) const;

private:
    uint32_t timeout_;
};

/// Setting it to true fires the software trigger of a configured unit.
class MorvaleSendSoftwareTrigger : public MorvaleManager<Bool32> {
public:
    void Set(Bool32 value, bool apply, Status& status);
    void Validate(Status& status);

private:
    /// As of the last validation.
    bool hasSoftwareTrigger_ = false;
};

} // namespace zkvora::AttributeManagers
