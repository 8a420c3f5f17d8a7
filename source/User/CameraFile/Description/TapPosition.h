#pragma once

#include <array>
#include <cstdint>

namespace zkvora {

/// The part of the image that one tap of the camera delivers, as a camera file states it.
enum class TapPosition : uint32_t {
    Unused = 0,
    Normal,
    Adjacent,
    HalfTop,
    HalfBottom,
    HalfLeft,
    HalfRight,
    QuadTopLeft,
    QuadTopRight,
    QuadBottomLeft,
    QuadBottomRight,
    QuadHorizontal1,
    QuadHorizontal2,
    QuadHorizontal3,
    QuadHorizontal4,
    QuadVertical1,
    QuadVertical2,
    QuadVertical3,
    QuadVertical4,
    OctHorizontal1,
    OctHorizontal2,
    OctHorizontal3,
    OctHorizontal4,
    OctHorizontal5,
    OctHorizontal6,
    OctHorizontal7,
    OctHorizontal8,
    /// Read and written, but no tap geometry stands for it.
    QuadSplitAdjacent = 432,
};

inline constexpr uint32_t kNumTapSlots = 8;

/// Slot i describes tap i.
using TapSlots = std::array<TapPosition, kNumTapSlots>;

} // namespace zkvora
