#pragma once

#include <cstddef>
#include <cstdint>

namespace zkvora {

/// How the images of a configured acquisition lie in their buffers. A unit keeps it from the moment it
/// configures the board, because reading the region's attributes would fit the taps again for every frame.
struct ImageLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowPixels = 0;
    uint32_t bytesPerPixel = 0;
    uint32_t bufferXOffset = 0;
    uint32_t bufferYOffset = 0;

    /// Bytes from the start of a buffer to its pixel (x, y).
    constexpr size_t OffsetOf(size_t x, size_t y) const { return (y * rowPixels + x) * bytesPerPixel; }

    /// Bytes from the start of a buffer to the image's first pixel.
    constexpr size_t ImageOffset() const { return OffsetOf(bufferXOffset, bufferYOffset); }
};

} // namespace zkvora
