#pragma once

#include "Shared/Layout.h"
#include "Shared/Rect.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zkvora {

inline constexpr uint32_t kMaxTaps = 8;

/// The corner in which a tap's readout starts.
enum class TapDirection : uint32_t {
    LeftBottom = 0,
    LeftTop = 1,
    RightBottom = 2,
    RightTop = 3,
};

struct TapData {
    Rect validRect; ///< the tap's region on the sensor
    Rect tapRect;   ///< what it delivers of the requested image, in tap coordinates
    TapDirection direction = TapDirection::LeftBottom;
    uint32_t dataLanes = 0;
};

/// One transfer region.
struct QuadData {
    Rect rect; ///< in tap coordinates
    TapDirection direction = TapDirection::LeftBottom;
    uint32_t xByteOffset = 0; ///< within a destination line
    uint32_t yLineOffset = 0; ///< within the destination, or the line phase of an interleaved layout
    uint32_t fixedOne = 1;
    uint32_t dataLanes = 0;
    uint32_t tapIndex = 0;

    bool IsActive() const { return rect.width != 0 && rect.height != 0; }
};

/// Where the pixels of each camera tap go. The user half computes it and the kernel half programs from it.
struct TapGeometry {
    Rect maxImageRect;
    Rect acqWindow;
    Rect userRect; ///< in sensor coordinates
    Rect syncRect;
    Rect counterRect; ///< what the hardware counts pixels over
    std::array<TapData, kMaxTaps> taps;
    std::array<QuadData, kMaxTaps> quads;
    uint32_t bytesPerPixel = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t hScale = 0;
    uint32_t vScale = 0;
    uint32_t xInterleave = 1;
    uint32_t yInterleave = 1;
    uint32_t numTaps = 0;
    uint32_t numActiveTaps = 0;
    uint32_t lineTaps = 1;
    bool fieldMode = false; ///< an interlaced camera, acquired field by field
    bool invert = false;
    uint8_t reserved = 0;
    bool reorder = true; ///< false for one plain region that needs no reordering

    uint32_t CountActiveQuads() const
    {
        return static_cast<uint32_t>(
            std::count_if(quads.begin(), quads.end(), [](const QuadData& quad) { return quad.IsActive(); }));
    }

    /// Bytes in one line of one quad. hScale must not be 0.
    uint32_t QuadLineBytes() const { return counterRect.width / hScale * bytesPerPixel; }

    /// Bytes that the hardware delivers for one line of the image. hScale must not be 0.
    uint32_t LineBytes() const { return QuadLineBytes() * CountActiveQuads(); }

    /// Lines in one image. vScale must not be 0.
    uint32_t LineCount() const { return counterRect.height / vScale * (fieldMode ? 2 : 1); }
};

ZKVORA_ASSERT_SIZE(TapData, 56);
ZKVORA_ASSERT_OFFSET(QuadData, tapIndex, 0x2C);
ZKVORA_ASSERT_SIZE(QuadData, 48);
ZKVORA_ASSERT_OFFSET(TapGeometry, counterRect, 0x60);
ZKVORA_ASSERT_OFFSET(TapGeometry, quads, 0x238);
ZKVORA_ASSERT_OFFSET(TapGeometry, bytesPerPixel, 0x3B8);
ZKVORA_ASSERT_OFFSET(TapGeometry, fieldMode, 0x3DC);

} // namespace zkvora
