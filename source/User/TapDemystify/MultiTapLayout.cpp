/*
 * Supplies what layouts with several equal taps share: checks for PrepareLayout, the division of
 * the user rectangle among the taps, and decimation by dropping taps. The checks set an error but
 * do not stop the caller, which tests the status after the last of them. DropTaps belongs after
 * that test, as it clears valid rectangles.
 */
#include "User/TapDemystify/MultiTapLayout.h"

#include "User/Board/VORAAcqUnit.h"

namespace zkvora {

void MultiTapLayout::CalcTapRects(Status&)
{
    for (TapData& tap : Taps()) {
        const Rect& valid = tap.validRect;
        // The user rectangle is in sensor pixels here. From 400 to 700, it gives a tap that covers
        // 512 to 1024 a left of 0 and a width of 188. A tap without a share keeps its empty
        // tapRect and so counts as inactive.
        const Rect share = valid.Intersection(Geometry().userRect);
        if (!share.IsEmpty())
            tap.tapRect = Rect::Of({.left = share.left - valid.left,
                                    .top = share.top - valid.top,
                                    .width = share.width,
                                    .height = share.height});
    }
}

void MultiTapLayout::RequirePlacement(uint32_t tap, const Placement& placement, Status& status)
{
    const Rect& first = Geometry().taps[0].validRect;
    const Rect& valid = Geometry().taps[tap].validRect;
    // Tap 0 defines the cell size, so checking tap 0 itself at column 0 and row 0 ties it to the
    // origin.
    const Rect cell = Rect::Of({.left = placement.column * first.width,
                                .top = placement.row * first.height,
                                .width = first.width,
                                .height = first.height});
    if (valid != cell || valid.width % placement.xInterleave != 0 ||
        valid.height % placement.yInterleave != 0)
        SetError(status, BadTapValidRectErrorCode(tap));
}

void MultiTapLayout::RequireFramesFromTaps(uint32_t fewest, uint32_t most, Status& status)
{
    if (Geometry().fieldMode)
        SetError(status, KRO_ERR_FIELD_MODE_NOT_ALLOWED);
    if (Geometry().numTaps < fewest || Geometry().numTaps > most)
        SetError(status, KRO_ERR_INVALID_TAP_COUNT);
}

void MultiTapLayout::RequireAreaScan(Status& status) const
{
    if (Unit().GetAttributeValue<Bool32>(KRO_ATTR_LINESCAN, status))
        SetError(status, KRO_ERR_INVALID_LINE_SCAN);
}

void MultiTapLayout::RequireSyncArea(uint32_t columns, uint32_t rows, Status& status)
{
    const Rect& sync = Geometry().syncRect;
    const Rect area = Rect::Of(
        {.left = sync.left, .top = sync.top, .width = sync.width * columns, .height = sync.height * rows});
    if (!area.LiesInside(Geometry().maxImageRect))
        SetError(status, KRO_ERR_INVALID_SYNC_RECT);
}

void MultiTapLayout::RequireOneDirection(std::span<const TapData> taps, Status& status)
{
    for (const TapData& tap : taps) {
        if (tap.direction != taps.front().direction)
            SetError(status, KRO_ERR_INVALID_TAP_DIRECTION);
    }
}

uint32_t MultiTapLayout::DropTaps(std::span<TapData> group, uint32_t scale)
{
    const auto count = static_cast<uint32_t>(group.size());
    uint32_t kept = 1;
    for (uint32_t index = 1; index < count; ++index) {
        if (index % scale == 0)
            ++kept;
        else
            group[index].validRect = {};
    }
    // Tap 0 stays in every case. For 8 taps and scale 4, taps 0 and 4 stay and 4 / (8 / 2) = 1 is
    // left; for 4 taps and scale 8, tap 0 alone stays and 2 is left.
    return scale / (count / kept);
}

uint32_t MultiTapLayout::ReadNumTaps() const
{
    // Comes from the attribute, not the working record, so GetSyncRect does not depend on an
    // earlier calculation.
    return Unit().GetOptionalAttributeValue<uint32_t>(KRO_ATTR_NUM_TAPS);
}

} // namespace zkvora
