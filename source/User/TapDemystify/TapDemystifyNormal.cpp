/*
 * Handles a single tap starting at the image origin, with optional field-by-field assembly.
 * PrepareLayout must run before CalcTapRects, because it may clear the field mode in the shared
 * working geometry, and that flag decides whether the tap rectangle is counted in frame or field
 * lines.
 */
#include "User/TapDemystify/TapDemystifyNormal.h"

#include "User/Board/VORAAcqUnit.h"

namespace zkvora {
namespace {

/// The same area, counted in the lines of one field.
Rect InFieldLines(const Rect& rect)
{
    return Rect::Of({.left = rect.left, .top = rect.top / 2, .width = rect.width, .height = rect.height / 2});
}

} // namespace

Rect TapDemystifyNormal::GetSyncRect() const
{
    Status ignored = KRO_SUCCESS;
    return ShareOfMaxImage(1, ReadFieldMode(ignored) ? 2 : 1);
}

void TapDemystifyNormal::PrepareLayout(Status& status)
{
    const Rect& valid = Geometry().taps[0].validRect;
    if (valid.left != 0 || valid.top != 0)
        SetError(status, BadTapValidRectErrorCode(0));
    if (Geometry().numTaps != 1)
        SetError(status, KRO_ERR_INVALID_TAP_COUNT);
    if (Unit().GetAttributeValue<Bool32>(KRO_ATTR_LINESCAN, status) &&
        Unit().GetAttributeValue<Bool32>(KRO_ATTR_INTERLACED, status))
        SetError(status, KRO_ERR_INVALID_LINE_SCAN);
    // At a vertical scale of 1 both fields are needed, so field mode stays on. At a scale of 4,
    // one field already halves the lines, leaving a scale of 2.
    if (Geometry().fieldMode && Geometry().vScale != 1)
        TakeOneField();
}

/// Leaving out one field decimates the lines by two.
void TapDemystifyNormal::TakeOneField()
{
    TapGeometry& geometry = Geometry();
    geometry.fieldMode = false;
    geometry.vScale /= 2;
    geometry.taps[0].validRect = InFieldLines(geometry.taps[0].validRect);
    geometry.acqWindow = InFieldLines(geometry.acqWindow);
}

void TapDemystifyNormal::CalcTapRects(Status& status)
{
    TapData& tap = Geometry().taps[0];
    const Rect& wanted = Geometry().userRect;
    const bool fieldMode = Geometry().fieldMode;
    // Each field supplies half the lines, so top 10 and height 100 become 5 and 50, while top 11
    // is refused.
    if (!wanted.LiesInside(tap.validRect) || (fieldMode && (wanted.top % 2 != 0 || wanted.height % 2 != 0)))
        return SetError(status, KRO_ERR_INVALID_ROI);
    tap.tapRect = fieldMode ? InFieldLines(wanted) : wanted;
}

void TapDemystifyNormal::CalcQuadRects()
{
    MakeQuadPerActiveTap();
}

// Only the top line is converted: 20 becomes 40 for the sensor, and 40 becomes 20 with `toUser`.
Rect TapDemystifyNormal::ScaleAcqRect(const Rect& rect, bool toUser) const
{
    Status ignored = KRO_SUCCESS;
    if (!ReadFieldMode(ignored))
        return rect;
    return Rect::Of({.left = rect.left,
                     .top = toUser ? rect.top / 2 : rect.top * 2,
                     .width = rect.width,
                     .height = rect.height});
}

} // namespace zkvora
