// The image-services library, as tests reach it; link zkmrwsvc. The driver sees only the functions of
// Platform/ImageServicesLibrary.h.
#pragma once

#include "Platform/ImageServicesLibrary.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace zkvora::sim::services {

/// An empty 8-bit image.
zkmrwsvc::MerrowImage* CreateImage(std::string_view name, uint32_t border = 0);
/// Its pixels stay for as long as they are marked.
void DisposeImage(void* image);

struct ImageState {
    uint32_t bitDepth = 0;
    uint32_t mode = 0; ///< of the last reconstruction
    int32_t locks = 0;
    uint32_t marks = 0;
    uint32_t invalidations = 0;
};

/// All zero for anything but a live image.
ImageState Inspect(void* image);
/// Those of disposed images included.
std::size_t OutstandingMarks();

/// What a program on the DSP would be given for the image; empty when it has no copy there.
std::vector<uint8_t> DspCopy(void* image);

/// From now on the library lacks these functions, and no others.
void Hide(std::initializer_list<std::string_view> names);

} // namespace zkvora::sim::services
