/*
 * Changes a sensor mode and rescales the windows to match. Set writes the mode to its stored
 * attribute, checks it, and refits the windows by the ratio between the mode they last fitted and
 * the new one.
 */
#include "User/Attribute/Managers/Morvale/SensorModeManagers.h"

#include "User/Attribute/Managers/Morvale/LiveChange.h"
#include "User/Attribute/Managers/Morvale/WindowRefit.h"

#include <cmath>

namespace zkvora::AttributeManagers {

void MorvaleSensorMode::Set(uint32_t value, bool, Status& status)
{
    if (IsError(status))
        return;
    const StoredMode previous{stored_, Get(false, status)};
    if (IsError(status))
        return;
    // Must run before the write. If the stored mode is out of range, the last mode that the
    // windows fitted is kept as the base for the next refit.
    if (IsStoredModeValid())
        fittedMode_ = previous.value;

    Write(stored_, value, status);
    if (IsError(status))
        return previous.Restore(Unit());
    // An unconfigured unit stores a mode that is out of range, and its validation reports it.
    if (!IsStoredModeValid())
        return;
    // Going from mode 0 to 1 gives -1 and a factor of 0.5; from 2 to 0 gives a factor of 4. The
    // casts keep the difference signed.
    const int doublings = static_cast<int>(fittedMode_) - static_cast<int>(value);
    MorvaleRefitWindows(Unit(), std::ldexp(1.0f, doublings), previous, status);
    if (!IsError(status))
        fittedMode_ = value;
}

uint32_t MorvaleSensorMode::Get(bool, Status& status) const
{
    return Read<uint32_t>(stored_, status);
}

void MorvaleSensorMode::Validate(Status& status)
{
    if (Read<uint32_t>(KRO_ATTR_SENSOR_PARTIAL_SCAN_INTERNAL, status) != 0 &&
        Read<uint32_t>(KRO_ATTR_SENSOR_BINNING_INTERNAL, status) != 0)
        SetError(status, KRO_ERR_BINNING_WITH_PARTIAL_SCAN);
}

bool MorvaleSensorMode::IsStoredModeValid() const
{
    // Uses a status of its own, so an invalid mode does not become an error of the caller.
    Status status = KRO_SUCCESS;
    ValidateAttribute(Unit(), stored_, status);
    return !IsError(status);
}

} // namespace zkvora::AttributeManagers
