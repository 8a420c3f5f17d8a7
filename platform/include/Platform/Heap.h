#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kHeapNonPaged = 4;

/// Null when there is no memory.
void* _memNew(std::size_t size, uint32_t flags = kHeapNonPaged) noexcept;
void _memDelete(void* memory) noexcept;
