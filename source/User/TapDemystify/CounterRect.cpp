/*
 * Works out the area over which pixels are counted for a set of transfer regions, and cuts one
 * line of it into bytes. CalcCounterRect reads the unit's rules, puts a box around the quads and
 * lets Settle alternate between Align and the region of interest until the box stays as it is. The
 * result is then checked against the sync rectangle and, quad by quad, against the transfer
 * alignment. Rectangles are in pixels and rules in bytes, so bytesPerPixel and hScale must be
 * final and nonzero beforehand.
 */
#include "User/TapDemystify/CounterRect.h"

#include <algorithm>

#include "User/Board/AcqUnit/ROI.h"
#include "User/Board/VORAAcqUnit.h"

namespace zkvora {
namespace {

// Ends Settle when the two sets of rules keep undoing each other.
constexpr uint32_t kMaxPasses = 512;

/// What the hardware demands of the counter rectangle, in bytes.
struct CounterRules {
    uint32_t widthAlignment;
    uint32_t minimumWidth;
    uint32_t leftAlignment;
    uint32_t transferAlignment;
};

CounterRules ReadRules(const VORAAcqUnit& unit, Status& status)
{
    // These values are used as divisors, so a zero is read as 1, which every number satisfies. The
    // minimum width is merely compared and may stay 0.
    const auto alignment = [&](uint32_t id) {
        return std::max(unit.GetAttributeValue<uint32_t>(id, status), 1u);
    };
    return {
        .widthAlignment = alignment(KRO_ATTR_COUNTER_RECT_WIDTH_ALIGNMENT),
        .minimumWidth = unit.GetAttributeValue<uint32_t>(KRO_ATTR_MIN_COUNTER_RECT_WIDTH, status),
        .leftAlignment = alignment(KRO_ATTR_COUNTER_RECT_LEFT_ALIGNMENT),
        .transferAlignment = alignment(KRO_ATTR_DMA_TRANSFER_SIZE_ALIGNMENT),
    };
}

uint32_t ToBytes(const TapGeometry& geometry, uint32_t pixels)
{
    // Dividing first drops an incomplete group of hScale pixels: 6 pixels at hScale 4 and 2 bytes
    // per pixel give 2 bytes.
    return pixels / geometry.hScale * geometry.bytesPerPixel;
}

uint32_t ToPixels(const TapGeometry& geometry, uint32_t bytes)
{
    return bytes / geometry.bytesPerPixel * geometry.hScale;
}

uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

/// The rectangle grows to the left as far as there is room, and by the rest to the right.
void Widen(Rect& rect, uint32_t leftwards, uint32_t pixels)
{
    // With left at 3 and 8 pixels to add, left becomes 0 and the right edge moves out by the other
    // 5.
    rect = Rect::Of({.left = rect.left - std::min(rect.left, leftwards),
                     .top = rect.top,
                     .width = rect.width + pixels,
                     .height = rect.height});
}

void Align(TapGeometry& geometry, const CounterRules& rules)
{
    Rect& rect = geometry.counterRect;
    const auto addBytes = [&](uint32_t bytes) {
        const uint32_t pixels = ToPixels(geometry, bytes);
        Widen(rect, pixels, pixels);
    };
    // At 2 bytes per pixel and hScale 1, a width of 30 pixels is 60 bytes; an alignment of 16
    // leaves an excess of 12, so 4 bytes or 2 pixels are added.
    if (const uint32_t excess = ToBytes(geometry, rect.width) % rules.widthAlignment; excess != 0)
        addBytes(rules.widthAlignment - excess);
    if (const uint32_t bytes = ToBytes(geometry, rect.width); bytes < rules.minimumWidth)
        addBytes(RoundUp(rules.minimumWidth - bytes, rules.widthAlignment));

    const uint32_t shift = ToPixels(geometry, ToBytes(geometry, rect.left) % rules.leftAlignment);
    // Moving the left edge also widens the rectangle, so the growth is rounded up to whole width
    // steps to keep the width aligned. The step is at least 1 because RoundUp divides by it, and
    // ToPixels gives 0 for an alignment smaller than a pixel.
    const uint32_t widthStep = std::max(ToPixels(geometry, rules.widthAlignment), 1u);
    Widen(rect, shift, RoundUp(shift, widthStep));
}

/// The region of interest has rules of its own, and meeting one set can break the other.
bool Settle(TapGeometry& geometry, const CounterRules& rules, const ROI& roi)
{
    for (uint32_t pass = 0; pass < kMaxPasses; ++pass) {
        Align(geometry, rules);
        const Rect evaluated = roi.Evaluate(geometry.counterRect);
        // Equality means that the region of interest had nothing to change in what Align just
        // produced. Otherwise its answer has to go through Align again.
        if (evaluated == geometry.counterRect)
            return true;
        geometry.counterRect = evaluated;
    }
    return false;
}

bool IsTransferable(const CounterLine& line, uint32_t alignment)
{
    return line.bytesLeft % alignment == 0 && line.bytesInside % alignment == 0 &&
           line.bytesRight % alignment == 0;
}

} // namespace

Rect BoundingBox(const Rect& first, const Rect& second)
{
    // Without this, an empty rectangle at the origin would drag the box to 0,0.
    if (first.IsEmpty() || second.IsEmpty())
        return second.IsEmpty() ? first : second;
    const uint32_t left = std::min(first.left, second.left);
    const uint32_t top = std::min(first.top, second.top);
    return Rect::Of({.left = left,
                     .top = top,
                     .width = std::max(first.right, second.right) - left,
                     .height = std::max(first.bottom, second.bottom) - top});
}

CounterLine SplitCounterLine(const TapGeometry& geometry, const QuadData& quad)
{
    // Multiplies before dividing, unlike ToBytes, so 6 pixels at hScale 4 and 2 bytes per pixel
    // give 3 bytes. The quad must lie inside the counter rectangle, or the unsigned differences
    // below wrap.
    const auto bytes = [&](uint32_t pixels) { return pixels * geometry.bytesPerPixel / geometry.hScale; };
    return {
        .bytesLeft = bytes(quad.rect.left - geometry.counterRect.left),
        .bytesInside = bytes(quad.rect.width),
        .bytesRight = bytes(geometry.counterRect.right - quad.rect.right),
    };
}

void CalcCounterRect(const VORAAcqUnit& unit, TapGeometry& geometry, Status& status)
{
    const CounterRules rules = ReadRules(unit, status);
    if (IsError(status))
        return;
    for (const QuadData& quad : geometry.quads)
        geometry.counterRect = BoundingBox(geometry.counterRect, quad.rect);
    if (!Settle(geometry, rules, unit.GetROI()))
        return SetError(status, KRO_ERR_ROI_FIT_FAILED);

    // Widening to the right knows no limit, so whether the box still fits the sync rectangle can
    // be told only now.
    if (geometry.counterRect.IsEmpty() || !geometry.counterRect.LiesInside(geometry.syncRect))
        return SetError(status, geometry.syncRect.width < rules.minimumWidth ? KRO_ERR_INVALID_WINDOW
                                                                             : KRO_ERR_INVALID_ROI_RECT);
    // The margins on both sides of a quad depend on the settled box, so this check has to come
    // last.
    for (const QuadData& quad : geometry.quads) {
        if (quad.IsActive() && !IsTransferable(SplitCounterLine(geometry, quad), rules.transferAlignment))
            return SetError(status, KRO_ERR_INVALID_ROI_RECT);
    }
}

} // namespace zkvora
