#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zkvora::Registers {

/// A register at a byte offset inside the window of its chip.
template <uint32_t ByteOffset>
struct Register {
    static constexpr uint32_t Offset = ByteOffset;
};

/// The offsets of a register that exists once per unit, channel or counter, in member order.
template <size_t Count>
using Offsets = std::array<uint32_t, Count>;

/// Bits `first` to `last` of a register.
struct BitField {
    uint32_t first;
    uint32_t last;

    constexpr uint32_t Mask() const { return (0xFFFFFFFFu >> (31 - last + first)) << first; }
    constexpr uint32_t Get(uint32_t word) const { return (word & Mask()) >> first; }
    constexpr uint32_t Place(uint32_t value) const { return (value << first) & Mask(); }
    constexpr uint32_t Replace(uint32_t word, uint32_t value) const
    {
        return (word & ~Mask()) | Place(value);
    }
};

/// A switch in a strobe register: writing one bit turns it on, writing another turns it off, and bits that
/// are written as 0 change nothing.
struct Strobe {
    uint32_t on;
    uint32_t off;

    /// The switch of line `line`, where this is the switch of line 0.
    constexpr Strobe ForLine(uint32_t line) const { return {on << line, off << line}; }
};

constexpr uint32_t BitIf(bool condition, uint32_t bits)
{
    return condition ? bits : 0;
}

} // namespace zkvora::Registers
