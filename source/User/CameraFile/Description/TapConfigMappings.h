#pragma once

#include "Shared/Records/TapGeometry.h"
#include "User/CameraFile/Description/TapPosition.h"

#include <array>
#include <cstdint>

namespace zkvora {
namespace TapConfigMappings {

/// A camera's taps as a second-generation section states them. Only the first `numTaps` entries count.
struct TapLayout {
    uint32_t numTaps = 0;
    uint32_t bitsPerPixel = 0;
    bool interlaced = false;
    TapSlots positions{};
    std::array<TapDirection, kMaxTaps> starts{};
    bool bitsPerPixelAbsent = false;
};

/// How the camera's taps split the image, in the terms of a third-generation board.
struct CameraZones {
    uint32_t numCameraTaps = 0;
    uint32_t numXZones = 0;
    uint32_t tapsPerXZone = 0;
    uint32_t numYZones = 0;
    uint32_t tapsPerYZone = 0;
    uint32_t xZonePixelExtractor = 0;
    uint32_t yZonePixelExtractor = 0;

    bool operator==(const CameraZones&) const = default;
};

struct ThirdGenTapData {
    /// The taps that are left for the board's own tap logic.
    TapLayout layout;
    CameraZones zones;
};

/// The third-generation equivalent of the first known layout that equals `layout`, or null.
const ThirdGenTapData* Find(const TapLayout& layout);

} // namespace TapConfigMappings

using TapConfigMappings::ThirdGenTapData;

} // namespace zkvora
