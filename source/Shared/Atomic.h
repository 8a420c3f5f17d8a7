// Read-modify-write of one word with a full barrier. They never block, so interrupt resolvers may use them.
#pragma once

#include <atomic>
#include <cstdint>

namespace zkvora {

/// Returns the new value.
inline uint32_t AtomicAdd(std::atomic<uint32_t>& word, int32_t delta)
{
    return word += static_cast<uint32_t>(delta);
}

/// Returns the old value.
inline uint32_t AtomicExchange(std::atomic<uint32_t>& word, uint32_t value)
{
    return word.exchange(value);
}

inline void AtomicOr(std::atomic<uint32_t>& word, uint32_t mask)
{
    word |= mask;
}

} // namespace zkvora
