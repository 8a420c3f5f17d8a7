#pragma once

#include "User/Board/InterfaceType.h"

#include <cstdint>

namespace zkvora {

// The frame grabbers whose camera files have the ini form.
inline constexpr uint32_t kModel9521 = 0x9521;
inline constexpr uint32_t kModel9523 = 0x9523;
inline constexpr uint32_t kModel9571 = 0x9571;

// Their bits in an "InterfaceTypeEx" mask.
inline constexpr uint32_t kTypeBit9521 = 0x800;
inline constexpr uint32_t kTypeBit9523 = 0x2;
inline constexpr uint32_t kTypeBit9571 = 0x8;

// The frame grabbers between which sections are converted.
inline constexpr uint32_t kModel9561 = 0x9561;
inline constexpr uint32_t kModel9573 = 0x9573;

// Camera Link
inline constexpr uint32_t kModel9557 = 0x9557;
inline constexpr uint32_t kModel9587 = 0x9587; ///< second generation, base configuration
inline constexpr uint32_t kModel9511 = 0x9511; ///< third generation, base configuration
inline constexpr uint32_t kModel9591 = 0x9591; ///< third generation, base configuration
inline constexpr uint32_t kModel9629 = 0x9629; ///< third generation, base configuration
inline constexpr uint32_t kModel9581 = 0x9581; ///< third generation, full configuration
inline constexpr uint32_t kModel9601 = 0x9601; ///< third generation, full configuration
inline constexpr uint32_t kModel9603 = 0x9603; ///< third generation, dual base configuration

/// The kind that holds one model and no other.
constexpr InterfaceType ExactInterfaceType(uint32_t model)
{
    return {model, 0xFFFFFFFF};
}

} // namespace zkvora
