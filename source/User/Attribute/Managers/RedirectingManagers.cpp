/*
 * Forwards each read and write to another attribute of the unit, converting the value on the way.
 * A write to one side of a rectangle is a read, a change and a write of the whole: the current
 * rectangle is fetched, one side is replaced and the result goes back. For the user rectangle, the
 * tap geometry fits the result first, using the window and both scales.
 */
#include "User/Attribute/Managers/RedirectingManagers.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/TapDemystify/TapDemystify.h"

namespace zkvora::AttributeManagers {
namespace {

// The reference lets SideOf and WithSide share one switch. Both take their rectangle by value, so
// the caller's copy stays as it was.
uint32_t& Side(Rect& rect, RectSide side)
{
    switch (side) {
    case RectSide::Left:
        return rect.left;
    case RectSide::Top:
        return rect.top;
    case RectSide::Width:
        return rect.width;
    case RectSide::Height:
        break;
    }
    return rect.height;
}

uint32_t SideOf(Rect rect, RectSide side)
{
    return Side(rect, side);
}

Rect WithSide(Rect rect, RectSide side, uint32_t value)
{
    Side(rect, side) = value;
    return Normalized(rect);
}

// Offsets travel as unsigned numbers, so a left of -8 arrives as 0xFFFFFFF8 and the cast makes it
// negative again. The caller then uses 0. Widths and heights are passed on unchanged.
bool IsNegativeOffset(RectSide side, uint32_t value)
{
    return (side == RectSide::Left || side == RectSide::Top) && static_cast<int32_t>(value) < 0;
}

} // namespace

void Redirect<Bool32>::Set(Bool32 value, bool, Status& status)
{
    // Negation undoes itself, so the same conversion serves Set and Get.
    Write(target_, WithSense(value), status);
}

Bool32 Redirect<Bool32>::Get(bool, Status& status) const
{
    return WithSense(Read<Bool32>(target_, status));
}

Bool32 Redirect<Bool32>::WithSense(Bool32 value) const
{
    return sense_ == Sense::Inverted ? Bool32(!value) : value;
}

void RedirectU32ToU64::Set(uint32_t value, bool, Status& status)
{
    // The upper half of the target becomes zero.
    Write(target_, uint64_t{value}, status);
}

uint32_t RedirectU32ToU64::Get(bool, Status& status) const
{
    // The upper half is dropped: 0x100000005 reads as 5.
    return static_cast<uint32_t>(Read<uint64_t>(target_, status));
}

void RedirectRectDimension::Set(uint32_t value, bool apply, Status& status)
{
    if (apply)
        return;
    const Rect rect = Read<Rect>(target_, status);
    // After a failed read the other three sides are unknown, so nothing is written back.
    if (!IsError(status))
        Write(target_, WithSide(rect, side_, value), status);
}

uint32_t RedirectRectDimension::Get(bool, Status& status) const
{
    return SideOf(Read<Rect>(target_, status), side_);
}

void AlignedUserRectDimension::Set(uint32_t value, bool apply, Status& status)
{
    if (apply)
        return;
    // While no region is chosen, UserRect::Get answers with the fitted window. The internal
    // attribute would give the unset marker, whose sides are all ~0.
    const Rect current = Read<Rect>(KRO_ATTR_USER_RECT, status);
    const Rect fitted = Fit(WithSide(current, side_, IsNegativeOffset(side_, value) ? 0 : value), status);
    if (!IsError(status))
        Write(KRO_ATTR_USER_RECT, fitted, status);
}

uint32_t AlignedUserRectDimension::Get(bool, Status& status) const
{
    return SideOf(Read<Rect>(KRO_ATTR_USER_RECT, status), side_);
}

Rect AlignedUserRectDimension::Fit(const Rect& userRect, Status& status) const
{
    const Rect window = Read<Rect>(KRO_ATTR_ACQWINDOW_RECT, status);
    const uint32_t hScale = Read<uint32_t>(KRO_ATTR_HSCALE, status);
    const uint32_t vScale = Read<uint32_t>(KRO_ATTR_VSCALE, status);
    return Unit().GetTapDemystify().FitUserRect(userRect, window, hScale, vScale, status);
}

} // namespace zkvora::AttributeManagers
