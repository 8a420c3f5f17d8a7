// Giving an image the size and type of a unit's images, over memory that the driver may write to. The caller
// holds the board.
#pragma once

#include "Shared/ImageServices.h"

namespace zkvora {

class VORAAcqUnit;

struct ImageShape {
    uint32_t type = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerComponent = 0;
};

struct Reconstruction {
    void* pixels = nullptr;
    uint32_t rowPixels = 0;
    void* markedAddress = nullptr; ///< the caller's to unmark; null when the library is too old to mark
};

/// What an image needs in order to be acquired into.
ImageShape ReadBufferShape(const VORAAcqUnit& unit, Status& status);

Reconstruction ReconstructHostImage(const VORAAcqUnit& unit, const HostImage* host, const ImageShape& shape,
                                    Status& status);
Reconstruction ReconstructLibraryImage(const VORAAcqUnit& unit, void* image, const ImageShape& shape,
                                       Status& status);

} // namespace zkvora
