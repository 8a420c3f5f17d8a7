#pragma once

#include <cstdint>

namespace zkvora {

/// A truth value that takes a 32-bit word. It is a type of its own, so that attributes, binders and
/// overloads tell it from `uint32_t`. Any non-zero word is true.
struct Bool32 {
    uint32_t value = 0;

    constexpr Bool32() = default;
    constexpr Bool32(bool truth) : value(truth ? 1 : 0) {}

    /// Keeps a caller's word as it is.
    static constexpr Bool32 FromWord(uint32_t word)
    {
        Bool32 result;
        result.value = word;
        return result;
    }

    constexpr operator bool() const { return value != 0; }
};

} // namespace zkvora
