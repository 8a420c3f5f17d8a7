#pragma once

#include "User/Attribute/AttributeMap.h"

namespace zkvora::AttributeManagers {

/// The value that a stored sensor-mode attribute had before a change.
struct StoredMode {
    AttributeId id;
    uint32_t value;

    void Restore(VORAAcqUnit& unit) const;
};

/// Scales the height of the maximum image after a change of the sensor mode, makes the result the valid
/// rectangle of tap 0 and the acquisition window, and drops the caller's region.
///
/// The unit passes through Preinitialized and returns to its state with its buffer list. If it cannot, for
/// instance because the buffers are too small for the new image, it returns with the previous mode and
/// rectangles instead, and the status tells why.
void MorvaleRefitWindows(VORAAcqUnit& unit, float factor, const StoredMode& previous, Status& status);

} // namespace zkvora::AttributeManagers
