#include "User/CameraFile/Description/UnitTaps.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/TapDemystify/TapDemystify.h"

#include <algorithm>

namespace zkvora {

namespace {

constexpr uint32_t kBitsPerLane = 8;

uint32_t CountRegions(TapLayout layout, uint32_t numTaps)
{
    if (layout == TapLayout::Normal)
        return 1;
    return layout == TapLayout::FourQuadrant ? kQuadrants.size : numTaps;
}

Rect Cell(const Rect& image, uint32_t column, uint32_t numColumns, uint32_t row, uint32_t numRows)
{
    const uint32_t width = image.width / numColumns;
    const uint32_t height = image.height / numRows;
    return Rect::Of({.left = column * width, .top = row * height, .width = width, .height = height});
}

Rect RegionOfTap(TapLayout layout, const Rect& image, uint32_t tap, uint32_t numTaps)
{
    switch (layout) {
    case TapLayout::LeftRight:
        return Cell(image, tap, numTaps, 0, 1);
    case TapLayout::TopBottom:
        return Cell(image, 0, 1, tap, numTaps);
    case TapLayout::SplitAdjacent:
        return Cell(image, tap < numTaps / 2 ? 0 : 1, 2, 0, 1);
    case TapLayout::FourQuadrant:
        return Cell(image, tap % 2, 2, tap / 2, 2);
    default:
        return image;
    }
}

TapSlots Repeat(TapPosition position, uint32_t numTaps)
{
    TapSlots slots{};
    std::fill_n(slots.begin(), numTaps, position);
    return slots;
}

TapSlots InOrder(const TapFamily& family)
{
    TapSlots slots{};
    for (uint32_t tap = 0; tap < family.size; ++tap)
        slots[tap] = family.At(tap);
    return slots;
}

} // namespace

TapLayout LayoutOfTaps(TapPosition first, uint32_t numTaps, bool simultaneousInterlacing)
{
    if (first == TapPosition::Normal && simultaneousInterlacing)
        return TapLayout::Stacked;
    if (first == TapPosition::Adjacent && numTaps == 4)
        return TapLayout::SplitAdjacent;
    if (first == TapPosition::Normal || first == TapPosition::Adjacent)
        return numTaps == 1 ? TapLayout::Normal : TapLayout::Adjacent;
    if (kTopBottomHalves.Contains(first) || kFourRows.Contains(first) || kEightRows.Contains(first))
        return TapLayout::TopBottom;
    if (kLeftRightHalves.Contains(first) || kFourColumns.Contains(first))
        return TapLayout::LeftRight;
    return kQuadrants.Contains(first) ? TapLayout::FourQuadrant : TapLayout::Normal;
}

template <typename T>
void UnitTaps::Set(uint32_t id, const T& value)
{
    if (!IsError(status_))
        unit_.SetAttributeValue(id, value, status_);
}

TapLayout UnitTaps::GetLayout() const
{
    return static_cast<TapLayout>(unit_.GetAttributeValue<uint32_t>(KRO_ATTR_TAP_DEMYSTIFY_TYPE, status_));
}

uint32_t UnitTaps::GetNumTaps() const
{
    return TapDemystify::GetNumValidTaps(&unit_);
}

uint32_t UnitTaps::GetLane(uint32_t tap) const
{
    return unit_.GetAttributeValue<uint32_t>(TapDemystify::TapFirstDataLaneAttrKey(tap), status_);
}

void UnitTaps::Arrange(TapLayout layout, uint32_t numTaps)
{
    for (uint32_t tap = 0; tap < kMaxTaps; ++tap)
        Set(TapDemystify::TapValidRectAttrKey(tap), Rect{});
    if (layout > TapLayout::FourQuadrant)
        return;

    Set(KRO_ATTR_TAP_DEMYSTIFY_TYPE, static_cast<uint32_t>(layout));
    const Rect image = unit_.GetAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_RECT, status_);
    for (uint32_t tap = 0; tap < CountRegions(layout, numTaps); ++tap)
        Set(TapDemystify::TapValidRectAttrKey(tap), RegionOfTap(layout, image, tap, numTaps));

    if (layout == TapLayout::Stacked)
        Set(KRO_ATTR_INTERLACED, Bool32(false));
    if (numTaps == 2)
        SpreadWideLanes(layout);
}

// A pixel of more than eight bits takes two lanes, so each of two taps must start on an even one.
void UnitTaps::SpreadWideLanes(TapLayout layout)
{
    const bool halves = layout == TapLayout::LeftRight || layout == TapLayout::TopBottom;
    if (!halves && layout != TapLayout::Adjacent && layout != TapLayout::Stacked)
        return;
    if (unit_.GetAttributeValue<uint32_t>(KRO_ATTR_BITSPERPIXEL, status_) <= kBitsPerLane)
        return;
    for (uint32_t tap = 0; tap < 2; ++tap)
        Set(TapDemystify::TapFirstDataLaneAttrKey(tap), halves ? 2 * tap : (GetLane(tap) + 1) & ~1u);
}

TapSlots UnitTaps::Describe() const
{
    const uint32_t numTaps = GetNumTaps();
    switch (GetLayout()) {
    case TapLayout::Normal:
        return Repeat(TapPosition::Normal, 1);
    case TapLayout::LeftRight:
        return numTaps == 2 ? InOrder(kLeftRightHalves) : DescribeByLane(kFourColumns, kFourColumns.size);
    case TapLayout::TopBottom:
        if (numTaps == 2)
            return InOrder(kTopBottomHalves);
        return DescribeByLane(numTaps == kFourRows.size ? kFourRows : kEightRows, numTaps);
    case TapLayout::Adjacent:
        return numTaps == 2 ? Repeat(TapPosition::Adjacent, 2) : Repeat(TapPosition::Normal, 4);
    case TapLayout::SplitAdjacent:
        return Repeat(TapPosition::Adjacent, 4);
    case TapLayout::Stacked:
        return Repeat(TapPosition::Normal, numTaps);
    case TapLayout::FourQuadrant:
        return InOrder(kQuadrants);
    }
    return {};
}

TapSlots UnitTaps::DescribeByLane(const TapFamily& family, uint32_t numTaps) const
{
    TapSlots slots{};
    for (uint32_t tap = 0; tap < numTaps; ++tap) {
        const uint32_t lane = GetLane(tap);
        slots[tap] = family.At(lane < family.size ? lane : tap);
    }
    return slots;
}

} // namespace zkvora
