#pragma once

#include <cstdint>

namespace zkvora {

/// A kind of board. The type is the model number written in hexadecimal digits, so model 9587 is 0x9587, and
/// the mask tells which digits count, so the family 95XX is {0x9500, 0xFF00}.
struct InterfaceType {
    uint32_t type = 0;
    uint32_t mask = 0;

    /// Whether a board of that model belongs to this kind.
    constexpr bool Accepts(uint32_t model) const { return (model & mask) == (type & mask); }

    /// Whether each of the two kinds accepts the other.
    constexpr bool Matches(const InterfaceType& other) const
    {
        return Accepts(other.type) && other.Accepts(type);
    }

    friend constexpr bool operator==(const InterfaceType&, const InterfaceType&) = default;
};

} // namespace zkvora
