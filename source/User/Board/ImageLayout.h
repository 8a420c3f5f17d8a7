#pragma once

#include "Shared/Status.h"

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

/// The bytes that a buffer needs for one image: every row down to the image's last, and the part of its
/// last row that the X offset pushes beyond the row length. KRO_ERR_BUFFER_TOO_SMALL beyond 32 bits.
inline uint32_t CountBufferBytes(const ImageLayout& layout, Status& status)
{
    const uint64_t rowEnd = uint64_t{layout.bufferXOffset} + layout.width;
    const uint64_t overhang = rowEnd > layout.rowPixels ? rowEnd - layout.rowPixels : 0;
    uint64_t pixels = 0;
    uint32_t bytes = 0;
    if (__builtin_mul_overflow(uint64_t{layout.bufferYOffset} + layout.height, layout.rowPixels, &pixels) ||
        __builtin_add_overflow(pixels, overhang, &pixels) ||
        __builtin_mul_overflow(pixels, layout.bytesPerPixel, &bytes))
        SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
    return IsError(status) ? 0 : bytes;
}

} // namespace zkvora
