#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kHeapNonPaged = 4;

/// Null when there is no memory.
void* _memNew(std::size_t size, uint32_t flags = kHeapNonPaged) noexcept;
void _memDelete(void* memory) noexcept;

/// Gives the platform back the memory of the whole pages within `size` bytes from `start`, which lie in one
/// block of memory that the caller keeps. The addresses stay the block's, and nothing else can be given
/// them; the pages read as zeros when they are next used. Where the platform cannot, it does nothing.
void _memDiscard(void* start, std::size_t size) noexcept;
