#pragma once

#include "Shared/Records/TapGeometry.h"

#include <zkvora/private.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace zkvora {

/// The part of the image that one tap of the camera delivers, as a camera file states it.
enum class TapPosition : uint32_t {
    Unused = KRO_TAP_POSITION_UNUSED,
    Normal = KRO_TAP_POSITION_NORMAL,
    Adjacent = KRO_TAP_POSITION_ADJACENT,
    HalfTop = KRO_TAP_POSITION_HALF_TOP,
    HalfBottom = KRO_TAP_POSITION_HALF_BOTTOM,
    HalfLeft = KRO_TAP_POSITION_HALF_LEFT,
    HalfRight = KRO_TAP_POSITION_HALF_RIGHT,
    QuadTopLeft = KRO_TAP_POSITION_QUAD_TOP_LEFT,
    QuadTopRight = KRO_TAP_POSITION_QUAD_TOP_RIGHT,
    QuadBottomLeft = KRO_TAP_POSITION_QUAD_BOTTOM_LEFT,
    QuadBottomRight = KRO_TAP_POSITION_QUAD_BOTTOM_RIGHT,
    QuadHorizontal1 = KRO_TAP_POSITION_QUAD_HORIZONTAL1,
    QuadHorizontal2 = KRO_TAP_POSITION_QUAD_HORIZONTAL2,
    QuadHorizontal3 = KRO_TAP_POSITION_QUAD_HORIZONTAL3,
    QuadHorizontal4 = KRO_TAP_POSITION_QUAD_HORIZONTAL4,
    QuadVertical1 = KRO_TAP_POSITION_QUAD_VERTICAL1,
    QuadVertical2 = KRO_TAP_POSITION_QUAD_VERTICAL2,
    QuadVertical3 = KRO_TAP_POSITION_QUAD_VERTICAL3,
    QuadVertical4 = KRO_TAP_POSITION_QUAD_VERTICAL4,
    OctHorizontal1 = KRO_TAP_POSITION_OCT_HORIZONTAL1,
    OctHorizontal2 = KRO_TAP_POSITION_OCT_HORIZONTAL2,
    OctHorizontal3 = KRO_TAP_POSITION_OCT_HORIZONTAL3,
    OctHorizontal4 = KRO_TAP_POSITION_OCT_HORIZONTAL4,
    OctHorizontal5 = KRO_TAP_POSITION_OCT_HORIZONTAL5,
    OctHorizontal6 = KRO_TAP_POSITION_OCT_HORIZONTAL6,
    OctHorizontal7 = KRO_TAP_POSITION_OCT_HORIZONTAL7,
    OctHorizontal8 = KRO_TAP_POSITION_OCT_HORIZONTAL8,
    /// Read and written, but no tap geometry stands for it.
    QuadSplitAdjacent = KRO_TAP_POSITION_QUAD_SPLIT_ADJACENT,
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
