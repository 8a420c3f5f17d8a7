/*
 * Implements the layouts whose taps cover the same area and alternate by pixel or by line.
 * PrepareLayout checks the taps, records the interleave and lets DropTaps take over as much of the
 * scaling as it can. CalcTapRects then converts each tap's share of the user rectangle from sensor
 * pixels into the tap's own columns or lines, and CalcQuadRects forms transfer regions from the
 * active taps. The base class calls them in that order and counts the active taps between the last
 * two, so CalcQuadRects can rely on numActiveTaps being at least 1.
 */
#include "User/TapDemystify/InterleavedLayouts.h"

#include <algorithm>

#include "User/TapDemystify/CounterRect.h"
#include "User/TapDemystify/TapDirection.h"

namespace zkvora {
namespace {

/// How many of `count` consecutive lines belong to `tap`, when the first of them belongs to tap `phase`.
uint32_t LinesOfTap(uint32_t interleave, uint32_t phase, uint32_t count, uint32_t tap)
{
    // With interleave 4, phase 1 and 6 lines, the lines belong to taps 1, 2, 3, 0, 1, 2. Tap 1 is
    // 0 lines away, which is below the remainder of 2, so it gets 1 + 1 lines; tap 3 is 2 lines
    // away and gets 1.
    const uint32_t linesUntilTap = (tap + interleave - phase) % interleave;
    return count / interleave + (linesUntilTap < count % interleave ? 1 : 0);
}

/// The active taps of an interleaved group take turns over one and the same rectangle.
void RequireOneTapRect(std::span<const TapData> group, Status& status)
{
    for (const TapData& tap : group) {
        // Empty rectangles are skipped because taps dropped for decimation have none.
        if (!tap.tapRect.IsEmpty() && tap.tapRect != group.front().tapRect)
            SetError(status, KRO_ERR_INVALID_ROI);
    }
}

uint32_t CountActive(std::span<const TapData> group)
{
    return static_cast<uint32_t>(
        std::ranges::count_if(group, [](const TapData& tap) { return !tap.tapRect.IsEmpty(); }));
}

} // namespace

void PixelInterleavedLayout::CalcTapRects(Status& status)
{
    const uint32_t interleave = Geometry().xInterleave;
    // Each tap must deliver equally many pixels, starting at a group boundary. As RequirePlacement
    // has made the valid widths multiples of the interleave too, the divisions below leave no
    // remainder: with interleave 4, left 8 and width 64 become 2 and 16.
    if (Geometry().userRect.left % interleave != 0 || Geometry().userRect.width % interleave != 0)
        return SetError(status, KRO_ERR_INVALID_ROI_RECT);
    MultiTapLayout::CalcTapRects(status);
    for (TapData& tap : Taps()) {
        const Rect rect = tap.tapRect;
        tap.tapRect = Rect::Of({.left = rect.left / interleave,
                                .top = rect.top,
                                .width = rect.width / interleave,
                                .height = rect.height});
    }
}

QuadData PixelInterleavedLayout::MergeTaps(std::span<const TapData> group)
{
    QuadData quad{};
    // Any tap's direction would do, since RequireOneDirection has been passed for the group.
    quad.direction = group.front().direction;
    for (const TapData& tap : group) {
        // The lanes of an inactive tap must stay out of the mask.
        if (tap.tapRect.IsEmpty())
            continue;
        quad.rect = BoundingBox(quad.rect, tap.tapRect);
        quad.dataLanes |= tap.dataLanes;
    }
    return quad;
}

void TapDemystifyAdjacent::PrepareLayout(Status& status)
{
    const uint32_t count = Geometry().numTaps;
    // The placement has no column or row, so every tap must have the same valid rectangle,
    // starting at the origin.
    for (uint32_t tap = 0; tap < count; ++tap)
        RequirePlacement(tap, {.xInterleave = count}, status);
    RequireFramesFromTaps(2, kMaxTaps, status);
    RequireOneDirection(Taps(), status);
    RequireSyncArea(count, 1, status);
    if (IsError(status))
        return;
    // Recorded after the checks, because DropTaps clears valid rectangles that RequirePlacement
    // compares. With 4 taps and hScale 2, taps 0 and 2 remain and hScale becomes 1.
    Geometry().xInterleave = count;
    Geometry().hScale = DropTaps(Taps(), Geometry().hScale);
}

void TapDemystifyAdjacent::CalcTapRects(Status& status)
{
    PixelInterleavedLayout::CalcTapRects(status);
    RequireOneTapRect(Taps(), status);
}

void TapDemystifyAdjacent::CalcQuadRects()
{
    // A column of the merged rectangle now stands for one pixel from each active tap: 4 active
    // taps of 2 bytes make 8 bytes. The counter rectangle is computed later with this value.
    Geometry().bytesPerPixel *= Geometry().numActiveTaps;
    Geometry().quads[0] = MergeTaps(Taps());
}

void TapDemystifySplitAdjacent::PrepareLayout(Status& status)
{
    const uint32_t count = Geometry().numTaps;
    const uint32_t half = count / 2;
    // A count of 1 gets here before the range check refuses it, and its half is 0. The lower limit
    // of 1 keeps RequirePlacement from dividing by zero.
    for (uint32_t tap = 0; tap < count; ++tap)
        RequirePlacement(tap, {.column = tap < half ? 0u : 1u, .xInterleave = std::max(half, 1u)}, status);
    RequireFramesFromTaps(4, kMaxTaps, status);
    RequireOneDirection(LeftTaps(), status);
    RequireOneDirection(RightTaps(), status);
    RequireSyncArea(count, 1, status);
    if (IsError(status))
        return;
    Geometry().xInterleave = half;
    // Both halves need the undivided scale, so it is overwritten only by the second call.
    DropTaps(RightTaps(), Geometry().hScale);
    Geometry().hScale = DropTaps(LeftTaps(), Geometry().hScale);
}

void TapDemystifySplitAdjacent::CalcTapRects(Status& status)
{
    PixelInterleavedLayout::CalcTapRects(status);
    RequireOneTapRect(LeftTaps(), status);
    RequireOneTapRect(RightTaps(), status);
}

void TapDemystifySplitAdjacent::CalcQuadRects()
{
    TapGeometry& geometry = Geometry();
    // Decimation drops the same taps from both halves, so every active half has the same number left.
    geometry.bytesPerPixel *= std::max(CountActive(LeftTaps()), CountActive(RightTaps()));

    const QuadData left = MergeTaps(LeftTaps());
    QuadData right = MergeTaps(RightTaps());
    right.tapIndex = 1;
    right.xByteOffset = left.rect.width * geometry.bytesPerPixel;

    // Active halves are packed from index 0, so quads[0] is the right half when the left one is
    // inactive. CheckQuadRects looks at the direction of that first quad.
    size_t count = 0;
    for (const QuadData& quad : {left, right}) {
        if (quad.IsActive())
            geometry.quads[count++] = quad;
    }
}

void TapDemystifyStacked::PrepareLayout(Status& status)
{
    const uint32_t count = Geometry().numTaps;
    for (uint32_t tap = 0; tap < count; ++tap)
        RequirePlacement(tap, {.yInterleave = count}, status);
    RequireFramesFromTaps(2, kMaxTaps, status);
    RequireOneDirection(Taps(), status);
    RequireAreaScan(status);
    RequireSyncArea(1, count, status);
    if (IsError(status))
        return;
    Geometry().yInterleave = count;
    Geometry().vScale = DropTaps(Taps(), Geometry().vScale);
}

void TapDemystifyStacked::CalcTapRects(Status& status)
{
    MultiTapLayout::CalcTapRects(status);
    const uint32_t interleave = Geometry().yInterleave;
    for (uint32_t index = 0; index < Geometry().numTaps; ++index) {
        Rect& rect = Geometry().taps[index].tapRect;
        rect = Rect::Of({.left = rect.left,
                         .top = LinesOfTap(interleave, 0, rect.top, index),
                         .width = rect.width,
                         .height = LinesOfTap(interleave, rect.top % interleave, rect.height, index)});
    }
}

/// A quad's line offset is the place of its lines within a group of lines. The tap that delivers the first
/// line is the first one, in readout order, that has skipped one line fewer than the others.
void TapDemystifyStacked::CalcQuadRects()
{
    Geometry().lineTaps = Geometry().numActiveTaps;
    const std::span<QuadData> quads = MakeQuadPerActiveTap();
    const size_t count = quads.size();
    // There is a first quad, because FinishTapRects reports an error when no tap is active.
    const bool topFirst = StartsAtTop(quads.front().direction);
    const auto inReadoutOrder = [&](size_t place) -> QuadData& {
        return quads[topFirst ? place : count - 1 - place];
    };

    // If tap 0 has top 2 and taps 1 to 3 have top 1, the search stops at place 1: tap 1 gets
    // offset 0 and tap 0 gets 3. With equal tops it runs to count, which the remainder below turns
    // back into place 0.
    size_t start = 0;
    while (start < count && inReadoutOrder(start).rect.top >= inReadoutOrder(0).rect.top)
        ++start;
    for (size_t line = 0; line < count; ++line)
        inReadoutOrder((start + line) % count).yLineOffset = static_cast<uint32_t>(line);
}

} // namespace zkvora
