#pragma once

#include "Shared/Records/MorvaleConfigurationData.h"
#include "User/Board/VORAAcqUnitMorvale.h"

#include <utility>

/// What the smart camera's managers share when they change a setting.
namespace zkvora::AttributeManagers {

/// Camera files keep six decimals, so a limit that was saved and read again may be off by this much.
inline constexpr double kRoundingAllowance = 1e-6;

/// Stores the value and runs `putInForce`; an error puts the old value back. The value is stored first
/// because the checks read attributes that are derived from it.
template <typename T, typename Action>
void StoreOrRestore(T& setting, T value, Status& status, Action putInForce)
{
    const T old = std::exchange(setting, value);
    putInForce();
    if (IsError(status))
        setting = old;
}

/// The Set of most settings: the present value changes nothing, and only a live change is put in force.
template <typename T, typename Action>
void ChangeSetting(T& setting, T value, bool apply, Status& status, Action putInForce)
{
    if (IsError(status) || value == setting)
        return;
    if (apply)
        StoreOrRestore(setting, value, status, putInForce);
    else
        setting = value;
}

/// The lighting current that a live change starts from, for LiveChange::FollowLightingLimit.
inline double ReadCurrentBeforeLiveChange(const VORAAcqUnit& unit, bool apply, Status& status)
{
    return apply ? unit.GetAttributeValue<double>(KRO_ATTR_LIGHTING_CURRENT, status) : 0.0;
}

/// Runs one attribute's check, unless the status already holds an error.
void ValidateAttribute(const VORAAcqUnit& unit, AttributeId id, Status& status);

/// One update of the running hardware: the changed fields are collected and sent as a single record. It lives
/// on the stack of a Set, whose status it uses; nothing is sent once that holds an error.
class LiveChange {
public:
    using Field = uint32_t MorvaleConfigurationData::*;

    LiveChange(VORAAcqUnitMorvale& camera, Status& status) : camera_(camera), status_(status) {}

    void Add(uint32_t changeBit, Field field, uint32_t value);
    void AddLightingCurrent(double current);
    void AddFramePeriod();

    /// For a change that moves the maximum frame rate. The rate in use must stay in range, and a free-running
    /// sensor gets the new period unless it equals `periodInForce`.
    void FollowMaxFrameRate(uint32_t periodInForce = kUnknownPeriod);

    /// For a change that moves the lighting limit, which depends on the exposure and the frame period. A
    /// current that the caller chose must stay within the limit, and an automatic one is sent again when it
    /// follows the limit to another code than `currentBefore`, the one in force before the change. Otherwise
    /// what the camera drives is lowered to the new limit when it lies above it.
    void FollowLightingLimit(double currentBefore);

    /// The period of the frame rate in use, in clock ticks.
    uint32_t ReadFramePeriod() const;

    void Send();

private:
    static constexpr uint32_t kUnknownPeriod = 0;

    VORAAcqUnitMorvale& camera_;
    Status& status_;
    MorvaleConfigurationData data_;
};

} // namespace zkvora::AttributeManagers
