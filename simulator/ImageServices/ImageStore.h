#pragma once

#include "PlatformHost/Immortal.h"
#include "Simulator/ImageServices.h"

#include <zkvora/status.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zkvora::sim::services {

using PixelBlock = std::shared_ptr<uint8_t[]>;

/// One image. Its first pixel and every row start at a multiple of 32 bytes.
struct Image : zkmrwsvc::MerrowImage {
    /// Keeps the pixels when nothing changes, and otherwise takes a new, zeroed block.
    int32_t Reshape(uint32_t newType, uint32_t newWidth, uint32_t newHeight, int32_t newBorder);

    uint32_t PixelBytes() const;
    /// From the first pixel to the end of the last row.
    uint32_t ByteCount() const { return lineWidth * height * PixelBytes(); }

    std::string nameText;
    PixelBlock block;
    uint8_t* firstPixel = nullptr;
    ImageState state;
    zkmrwsvc::BufferCallback dspCallback = nullptr;
    void* dspContext = nullptr;
};

/// Every live image, and every mark with the block that it keeps. The mutex guards these and the images.
struct ImageStore {
    std::mutex mutex;
    std::map<const void*, std::unique_ptr<Image>> images;
    std::multimap<const void*, PixelBlock> marks;
};

inline ImageStore& Store()
{
    return host::Immortal<ImageStore>();
}

/// Runs `action` on a live image under the store's lock. The pointer is only compared.
template <class Action>
int32_t WithImage(const void* image, Action action) noexcept
try {
    const std::lock_guard guard(Store().mutex);
    const auto entry = Store().images.find(image);
    if (entry == Store().images.end())
        return KRO_ERR_SERVICES_NOT_AN_IMAGE;
    if constexpr (std::is_void_v<decltype(action(*entry->second))>) {
        action(*entry->second);
        return KRO_SUCCESS;
    } else {
        return action(*entry->second);
    }
} catch (const std::bad_alloc&) {
    return KRO_ERR_OUT_OF_MEMORY;
}

} // namespace zkvora::sim::services
