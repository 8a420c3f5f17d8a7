#pragma once

#include "Shared/Layout.h"

#include <array>
#include <cstdint>

namespace zkvora {

/// What the loaded FPGA bitstream can do, and which camera parameters it fixes to one value.
struct ThirdGenCapabilities {
    enum Index : uint32_t {
        TestImages,  ///< test image types 1 to 6 are available
        CameraImage, ///< test image type 0 is available
        XZonePixelExtractor,
        TapsPerXZone,
        XZones,
        YZonePixelExtractor,
        TapsPerYZone,
        YZones,
        TimeSlots,
        BitsPerPixel,
        CameraTaps,
        DataValidMode,
        LookUpTable,
        LineBuilder,
        LineBuilderDepth,
        PowerOverCameraLink,
        PulseUpdate,
        Count
    };

    /// Whether the bitstream fixes the parameter. The features are always fixed: present or absent.
    std::array<bool, Count> fixed = {true,  true,  false, false, false, false, false, false, false,
                                     false, false, false, true,  true,  true,  true,  true};
    std::array<uint32_t, Count> values{};

    constexpr bool Allows(Index index, uint32_t value) const
    {
        return !fixed[index] || values[index] == value;
    }
    constexpr bool Has(Index feature) const { return values[feature] != 0; }
};

ZKVORA_ASSERT_OFFSET(ThirdGenCapabilities, values, 0x14);
ZKVORA_ASSERT_SIZE(ThirdGenCapabilities, 88);

} // namespace zkvora
