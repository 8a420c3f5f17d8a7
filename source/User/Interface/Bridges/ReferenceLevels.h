#pragma once

#include "Shared/Status.h"

#include <span>

namespace zkvora {

struct PixelFormat {
    static constexpr uint32_t kColorRepBgr = 3;
    static constexpr uint32_t kColorRepLuminanceFirst = 7;

    uint32_t components = 0;
    uint32_t phantomComponents = 0;
    uint32_t bitsPerComponent = 0;
    uint32_t colorRep = 0;
};

/// The brightnesses below which 1 % and 99 % of an image's pixels lie, as fractions of the full scale.
struct ReferenceLevels {
    double black = 0.0;
    double white = 0.0;
};

/// Throws std::bad_alloc.
ReferenceLevels MeasureReferenceLevels(std::span<const uint8_t> image, const PixelFormat& format,
                                       Status& status);

} // namespace zkvora
