#pragma once

#include "Shared/Records/PhysMemBlock.h"

#include <cstdint>

/// The count of transferred images that the kernel half keeps in a block of physical memory and that both
/// halves read without a lock: two native words, the low one first.
///
/// The count publishes the pixels. Whoever has read a count may read every image that it covers.
namespace zkvora::TransferCount {

inline constexpr uint32_t kSize = 8;
inline constexpr uint32_t kAlignment = 64;

/// 0 for an empty block.
uint64_t Read(const PhysMemBlock& block);

/// Safe in interrupt context. Does nothing to an empty block.
void Publish(const PhysMemBlock& block, uint32_t low, uint32_t high);

/// Zeroes the whole block.
void Clear(const PhysMemBlock& block);

} // namespace zkvora::TransferCount
