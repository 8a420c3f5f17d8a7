#pragma once

#include "Shared/Status.h"

#include <cstdint>

namespace zkvora {

/// An image of the image-services library, locked for the length of one copy into it.
class LockedImage {
public:
    /// Without the library, every destination is plain memory.
    static bool IsImage(void* destination);

    LockedImage(void* image, Status& status);
    ~LockedImage();

    LockedImage(const LockedImage&) = delete;
    LockedImage& operator=(const LockedImage&) = delete;

    void Reshape(uint32_t width, uint32_t height, uint32_t imageType, uint32_t bitDepth, Status& status);
    void* GetFirstPixel(Status& status) const;

    /// The pixels from one row to the next.
    uint32_t GetLineWidth() const;

private:
    void* image_;
    bool locked_ = false;
};

} // namespace zkvora
