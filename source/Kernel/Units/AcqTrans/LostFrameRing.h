#pragma once

#include "Shared/BufferNumber.h"

#include <algorithm>
#include <array>
#include <span>

namespace zkvora {

/// The buffer numbers at which the last 128 frames were lost. Its owner guards it.
class LostFrameRing {
public:
    static constexpr uint32_t kCapacity = 128;

    void Clear() { count_ = 0; }
    void Add(BufferNumber number) { numbers_[count_++ % kCapacity] = number; }

    /// Copies as many as fit, starting with the oldest one kept, and returns how many that is.
    uint32_t CopyTo(std::span<BufferNumber> out) const
    {
        const uint64_t kept = std::min<uint64_t>(count_, kCapacity);
        const auto copied = static_cast<uint32_t>(std::min<uint64_t>(kept, out.size()));
        for (uint32_t i = 0; i < copied; ++i)
            out[i] = numbers_[(count_ - kept + i) % kCapacity];
        return copied;
    }

private:
    std::array<BufferNumber, kCapacity> numbers_;
    uint64_t count_ = 0;
};

} // namespace zkvora
