// The words that the factory leaves in the camera's EEPROM and boot ROM. They are stored big-endian.
#pragma once

#include <cstdint>

namespace zkvora {

enum class EepromOffset : uint32_t {
    MaxContinuousCurrent = 4,
    MaxStrobedCurrent = 6,
    DutyCycleAtMaxCurrent = 8,
    GainOffset = 10,
    DataWidth = 12,
    MinCurrent = 14,
    SensorType = 48,
    LightingRampUp = 50, ///< In microseconds.
    HorizontalWindowOffset = 52,
    VerticalWindowOffset = 54,
    ReducedIo = 0x44, ///< 1 on models with one input, one output and no lighting controller.
};

enum class BootRomOffset : uint32_t {
    SerialNumber = 0x20000,
    LightingOption = 0x20030,
    EncoderOption = 0x20034,
    ReducedModel = 0x2003C, ///< 1 on models without the image LED and the encoder.
};

inline constexpr uint16_t kUnprogrammedEepromWord = 0xFFFF;

/// A read that fails gives `preset`; the board-support package's result is not reported.
uint16_t ReadEeprom16(EepromOffset offset, uint16_t preset = 0);
uint32_t ReadEeprom32(EepromOffset offset);
uint32_t ReadBootRom32(BootRomOffset offset);

} // namespace zkvora
