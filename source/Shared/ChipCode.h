#pragma once

#include <cstdint>

namespace zkvora {

/// Names one register window of a device. Bus address window n has the code n.
enum class ChipCode : uint32_t {
    BAR0 = 0,
    ConfigROM = 13,
    Inaccessible = 14, ///< refused by register access even where a chip has it
    ThirdGenFPGA = 33,
    ThirdGenTriggerMap = 35,
    FaultMonitor = 37,
};

/// Codes from this one upwards name no chip.
inline constexpr uint32_t kChipCodeCount = 39;

} // namespace zkvora
