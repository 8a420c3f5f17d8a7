#pragma once

#include "Shared/Status.h"

#include <cstdint>

namespace zkvora {

/// The most acquisition units that a device can have.
inline constexpr uint32_t kMaxAcqUnits = 2;

/// Whether `unit` may index a per-unit array, whatever the status holds; if not, the status says so.
inline bool CheckAcqUnit(uint32_t unit, Status& status)
{
    if (unit >= kMaxAcqUnits)
        SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
    return unit < kMaxAcqUnits;
}

} // namespace zkvora
