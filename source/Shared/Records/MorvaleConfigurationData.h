#pragma once

#include "Shared/Layout.h"

#include <cstdint>

namespace zkvora {

/// The smart camera's sensor, timing and lighting settings: all of them at board configuration, or the
/// few that changed in a live update.
struct MorvaleConfigurationData {
    /// Bits of changeMask. A field without a bit of its own is applied only by kChangeAll.
    static constexpr uint32_t kChangeAll = 0x1;
    static constexpr uint32_t kChangeGain = 0x2;
    static constexpr uint32_t kChangeBrightness = 0x4;
    static constexpr uint32_t kChangeExposure = 0x8; ///< exposureSteps and exposureWindowMs
    static constexpr uint32_t kChangeLightingCurrent = 0x10;
    static constexpr uint32_t kChangeStrobe5V = 0x20;
    static constexpr uint32_t kChangeStrobe24V = 0x40;
    static constexpr uint32_t kChangeFramePeriod = 0x80;
    static constexpr uint32_t kChangeLightingMode = 0x100;

    static constexpr uint32_t kLightingOff = 0;
    static constexpr uint32_t kLightingContinuous = 1;
    static constexpr uint32_t kLightingStrobed = 2;

    static constexpr uint32_t kStrobeOff = 0;
    static constexpr uint32_t kStrobeOn = 1;
    static constexpr uint32_t kStrobeInverted = 2;

    uint32_t changeMask = 0;
    uint32_t partialScanMode = 0; ///< 0 full frame, 1 half, 2 quarter
    uint32_t gain = 0;
    uint32_t brightness = 0;
    uint32_t binning = 0; ///< overrides partialScanMode
    uint32_t exposureSteps = 0;
    uint32_t lightingMode = kLightingOff;
    uint32_t lightingCurrentCode = 0; ///< 0 to 95
    uint32_t rampUpSteps = 0;
    uint32_t strobe5V = kStrobeOff;
    uint32_t strobe24V = kStrobeOff;
    uint32_t framePeriodTicks = 0; ///< of the 50 MHz clock
    uint32_t exposureWindowMs = 0; ///< ramp-up and exposure; lengthens the wait for the lighting to arm

    constexpr bool Applies(uint32_t change) const { return (changeMask & (kChangeAll | change)) != 0; }
};

ZKVORA_ASSERT_SIZE(MorvaleConfigurationData, 52);

} // namespace zkvora
