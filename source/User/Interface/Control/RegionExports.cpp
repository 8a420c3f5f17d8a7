// The region of interest and the acquisition window: setting, reading and fitting them. A read that fails
// stores nothing; only a fit that finds no region says so with zeros.

#include "Shared/Allocation.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Interface/ExportFrame.h"
#include "User/TapDemystify/TapDemystify.h"

#include <zkvora/host.h>
#include <zkvora/private.h>

using namespace zkvora;

namespace {

/// One thing for each side of a rectangle, in the order in which the sides are set and read.
template <class T>
using Sides = std::array<T, 4>;

constexpr Sides<AttributeId> kRegion = {KRO_ATTR_ROI_LEFT, KRO_ATTR_ROI_TOP, KRO_ATTR_ROI_WIDTH,
                                        KRO_ATTR_ROI_HEIGHT};
constexpr Sides<AttributeId> kCoercedRegion = {KRO_ATTR_ROI_LEFT_COERCED, KRO_ATTR_ROI_TOP_COERCED,
                                               KRO_ATTR_ROI_WIDTH_COERCED, KRO_ATTR_ROI_HEIGHT_COERCED};
constexpr Sides<AttributeId> kWindow = {KRO_ATTR_ACQWINDOW_LEFT_USER_ONLY, KRO_ATTR_ACQWINDOW_TOP_USER_ONLY,
                                        KRO_ATTR_ACQWINDOW_WIDTH, KRO_ATTR_ACQWINDOW_HEIGHT};

void SetSides(VORAAcqUnit& unit, const Sides<AttributeId>& ids, const Sides<uint32_t>& values, Status& status)
{
    for (size_t side = 0; side < ids.size() && !IsError(status); ++side)
        unit.SetAttributeValue(ids[side], values[side], status);
}

void GetSides(const VORAAcqUnit& unit, const Sides<AttributeId>& ids, const Sides<uint32_t*>& outputs,
              Status& status)
{
    for (size_t side = 0; side < ids.size() && !IsError(status); ++side) {
        if (!outputs[side])
            continue;
        const auto value = unit.GetAttributeValue<uint32_t>(ids[side], status);
        if (!IsError(status))
            *outputs[side] = value;
    }
}

void StoreSides(const Rect& rect, const Sides<uint32_t*>& outputs)
{
    const Sides<uint32_t> values = {rect.left, rect.top, rect.width, rect.height};
    for (size_t side = 0; side < values.size(); ++side)
        StoreIfWanted(outputs[side], values[side]);
}

/// A unit that was stepped down to Created lacks the region's attributes, and says so.
int32_t SetRegion(KroSessionId session, const Sides<AttributeId>& ids, const Sides<uint32_t>& values)
{
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) { SetSides(unit, ids, values, status); }, kInAnyState);
}

/// The window's attributes convert between a caller's values and the rectangle, so the fit goes through them.
void SetFittedWindow(VORAAcqUnit& unit, const Sides<uint32_t>& proposal, bool shrink, bool offsetsFirst,
                     Status& status)
{
    SetSides(unit, kWindow, proposal, status);
    const auto proposed = unit.GetAttributeValue<Rect>(KRO_ATTR_ACQWINDOW_RECT, status);
    const Rect fitted = unit.GetTapDemystify().FitAcqWindow(proposed, shrink, offsetsFirst, status);
    if (!IsError(status))
        unit.SetAttributeValue(KRO_ATTR_ACQWINDOW_RECT, fitted, status);
}

} // namespace

int32_t kroSessionConfigureROI(KroSessionId session, uint32_t top, uint32_t left, uint32_t height,
                               uint32_t width)
{
    return SetRegion(session, kRegion, {left, top, width, height});
}

int32_t kroSessionSetROI(KroSessionId session, uint32_t top, uint32_t left, uint32_t height, uint32_t width)
{
    return SetRegion(session, kCoercedRegion, {left, top, width, height});
}

int32_t kroSessionSetROI_FD(KroSessionId session, uint32_t top, uint32_t left, uint32_t height,
                            uint32_t width)
{
    return kroSessionSetROI(session, top, left, height, width);
}

int32_t kroSessionGetROI(KroSessionId session, uint32_t* top, uint32_t* left, uint32_t* height,
                         uint32_t* width)
{
    return WithAcqUnit(
        session, Access::Read,
        [&](VORAAcqUnit& unit, Status& status) {
            GetSides(unit, kRegion, {left, top, width, height}, status);
        },
        kInAnyState);
}

int32_t kroSessionGetBufferSize(KroSessionId session, uint32_t* bufferSize)
{
    if (!bufferSize)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(session, Access::Read, [&](VORAAcqUnit& unit, Status& status) {
        const uint32_t size = unit.CalcImageGeometry(status);
        if (!IsError(status))
            *bufferSize = size;
    });
}

int32_t kroSessionFitROI(KroSessionId session, uint32_t fitMode, uint32_t top, uint32_t left, uint32_t height,
                         uint32_t width, uint32_t* fittedTop, uint32_t* fittedLeft, uint32_t* fittedHeight,
                         uint32_t* fittedWidth)
{
    return WithAcqUnit(session, Access::Read, [&](VORAAcqUnit& unit, Status& status) {
        const Rect proposal = Rect::Of({.left = left, .top = top, .width = width, .height = height});
        const auto window = unit.GetAttributeValue<Rect>(KRO_ATTR_ACQWINDOW_RECT, status);
        const auto hScale = unit.GetAttributeValue<uint32_t>(KRO_ATTR_HSCALE, status);
        const auto vScale = unit.GetAttributeValue<uint32_t>(KRO_ATTR_VSCALE, status);
        const Rect fitted =
            unit.GetTapDemystify().FitROI(proposal, window, hScale, vScale, fitMode != KRO_FIT_LARGER,
                                          /*offsetsFirst=*/false, status);
        StoreSides(fitted, {fittedLeft, fittedTop, fittedWidth, fittedHeight});
    });
}

int32_t zkvorauSessionGetROIInternal(KroSessionId session, uint32_t* top, uint32_t* left, uint32_t* height,
                                     uint32_t* width)
{
    return WithAcqUnit(
        session, Access::Read,
        [&](VORAAcqUnit& unit, Status& status) {
            const auto region = unit.GetAttributeValue<Rect>(KRO_ATTR_USER_RECT_INTERNAL, status);
            if (!IsError(status))
                StoreSides(region, {left, top, width, height});
        },
        kInAnyState);
}

int32_t zkvorauSessionConfigureROIInternal(KroSessionId session, uint32_t top, uint32_t left, uint32_t height,
                                           uint32_t width)
{
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) {
            const Rect region = Rect::Of({.left = left, .top = top, .width = width, .height = height});
            unit.SetAttributeValue(KRO_ATTR_USER_RECT_INTERNAL, region, status);
        },
        kInAnyState);
}

int32_t zkvorauSessionFitAcqWindow(KroSessionId session, uint32_t fitMode, uint32_t offsetsFirst,
                                   uint32_t top, uint32_t left, uint32_t height, uint32_t width,
                                   uint32_t* fittedTop, uint32_t* fittedLeft, uint32_t* fittedHeight,
                                   uint32_t* fittedWidth)
{
    // A unit that was stepped down to Created lacks the window, and says so before anything is fitted.
    const auto fit = [&](VORAAcqUnit& unit, Status& status) {
        const auto window = unit.GetAttributeValue<Rect>(KRO_ATTR_ACQWINDOW_RECT, status);
        if (IsError(status))
            return;
        CatchOutOfMemory(status, [&] {
            SetFittedWindow(unit, {left, top, width, height}, fitMode != KRO_FIT_LARGER, offsetsFirst != 0,
                            status);
            GetSides(unit, kWindow, {fittedLeft, fittedTop, fittedWidth, fittedHeight}, status);
        });
        RunRegardless(status,
                      [&](Status& own) { unit.SetAttributeValue(KRO_ATTR_ACQWINDOW_RECT, window, own); });
    };
    return WithAcqUnit(session, Access::Read, fit, kInAnyState);
}
