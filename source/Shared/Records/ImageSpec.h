#pragma once

#include "Platform/MemBlock.h"
#include "Shared/Layout.h"
#include "Shared/Records/BufferData.h"

#include <cstdint>

namespace zkvora {

/// Where the images of an acquisition go. The user half fills it and owns its memory block.
struct ImageSpec {
    tMemBlockReferenceTemplate<BufferData> bufferElements; ///< a copy of the buffer list, in list order
    uint32_t bufferSize = 0;                               ///< bytes in each buffer of the list
    uint32_t activeCount = 0;                              ///< buffers in the ring, without the spare
    bool loop = false;                                     ///< goes on after the last buffer
    bool acquireToSystemMemory = true;                     ///< otherwise onboardElement is the one buffer
    BufferData onboardElement;
    uint32_t onboardImageSize = 0;
    uint32_t framesPerPass = 0;
    bool channelsVary = false;
    bool copyToPhys = false; ///< the buffer addresses are bus addresses
    bool pageLockWithKernelAddr = true;
    bool skipOnExtract = false; ///< the list carries one spare buffer beyond the ring
    bool disableDspPrefetching = false;
};

ZKVORA_ASSERT_OFFSET(ImageSpec, activeCount, 0x08);
ZKVORA_ASSERT_OFFSET(ImageSpec, loop, 0x0C);
ZKVORA_ASSERT_OFFSET(ImageSpec, acquireToSystemMemory, 0x0D);
ZKVORA_ASSERT_OFFSET(ImageSpec, onboardElement, 0x10);
ZKVORA_ASSERT_OFFSET(ImageSpec, onboardImageSize, 0x34);
ZKVORA_ASSERT_OFFSET(ImageSpec, copyToPhys, 0x3D);
ZKVORA_ASSERT_OFFSET(ImageSpec, skipOnExtract, 0x3F);
ZKVORA_ASSERT_OFFSET(ImageSpec, disableDspPrefetching, 0x40);

} // namespace zkvora
