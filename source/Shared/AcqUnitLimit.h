#pragma once

#include <cstdint>

namespace zkvora {

/// The most acquisition units that a device can have.
inline constexpr uint32_t kMaxAcqUnits = 2;

} // namespace zkvora
