#pragma once

#include "Shared/Layout.h"

#include <cstdint>

namespace zkvora {

/// One block of DMA-capable memory. The kernel half fills it; the caller keeps it and hands it back to free
/// the block. A failed allocation leaves it all zero.
struct PhysMemBlock {
    uint32_t size = 0; ///< As asked for, not rounded up.
    uint32_t physicalAddress = 0;
    void* kernelPointer = nullptr;
    void* userAddress = nullptr;
};

ZKVORA_ASSERT_OFFSET(PhysMemBlock, physicalAddress, 4);
ZKVORA_ASSERT_OFFSET(PhysMemBlock, kernelPointer, 8);
ZKVORA_ASSERT_OFFSET(PhysMemBlock, userAddress, 12);
ZKVORA_ASSERT_SIZE(PhysMemBlock, 16);

} // namespace zkvora
