#pragma once

#include "Shared/Records/TapGeometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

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

/// Slot i describes tap i.
using TapSlots = std::array<TapPosition, kMaxTaps>;

/// A run of positions that together divide the image in one way.
struct TapFamily {
    TapPosition first;
    uint32_t size;

    constexpr uint32_t IndexOf(TapPosition position) const
    {
        return static_cast<uint32_t>(position) - static_cast<uint32_t>(first);
    }
    constexpr bool Contains(TapPosition position) const { return IndexOf(position) < size; }
    constexpr TapPosition At(uint32_t index) const
    {
        return static_cast<TapPosition>(static_cast<uint32_t>(first) + index);
    }
};

inline constexpr TapFamily kTopBottomHalves{TapPosition::HalfTop, 2};
inline constexpr TapFamily kLeftRightHalves{TapPosition::HalfLeft, 2};
inline constexpr TapFamily kQuadrants{TapPosition::QuadTopLeft, 4};
inline constexpr TapFamily kFourRows{TapPosition::QuadHorizontal1, 4};
inline constexpr TapFamily kFourColumns{TapPosition::QuadVertical1, 4};
inline constexpr TapFamily kEightRows{TapPosition::OctHorizontal1, 8};

/// The number of a "Tap" block is its data lane, except for the positions of these families: there the
/// position names the lane, and the number the slot.
inline constexpr std::array kFamiliesThatNameTheLane = {kFourRows, kFourColumns, kEightRows};

/// The positions of these families fix the tap's slot.
inline constexpr std::array kFamiliesThatNameTheSlot = {kTopBottomHalves, kLeftRightHalves, kQuadrants};

/// The position's index in its family, if that is one of `families`.
constexpr std::optional<uint32_t> IndexInFamilies(std::span<const TapFamily> families, TapPosition position)
{
    for (const TapFamily& family : families) {
        if (family.Contains(position))
            return family.IndexOf(position);
    }
    return std::nullopt;
}

} // namespace zkvora
