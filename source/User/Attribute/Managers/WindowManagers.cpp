/*
 * Answers reads of the acquisition window and the user rectangle, either as stored or fitted to
 * the tap geometry. Set keeps the caller's values unfitted and the fitting happens on each read,
 * so the stored values reappear once the compatibility mode is off. A fitted user rectangle takes
 * its bounds from the window as that reads at the time.
 */
#include "User/Attribute/Managers/WindowManagers.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/RegParam.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/TapDemystify/TapDemystify.h"

#include <array>
#include <string_view>

namespace zkvora::AttributeManagers {
namespace {

bool IsForcedByParameter()
{
    std::array<char16_t, 256> text{};
    Status status = KRO_SUCCESS;
    Kernel::ReadRegistryStringW(RegParam::RoiCompatibilityMode, text.data(), text.size(), status);
    // Only the exact text "1" turns the mode on; a failed read counts as off.
    return !IsError(status) && std::u16string_view(text.data()) == u"1";
}

} // namespace

void UserRect::Set(const Rect& value, bool apply, Status& status)
{
    if (!apply)
        Write(KRO_ATTR_USER_RECT_INTERNAL, value, status);
}

Rect UserRect::Get(bool, Status& status) const
{
    const auto stored = Read<Rect>(KRO_ATTR_USER_RECT_INTERNAL, status);
    const bool unset = stored == kUnsetUserRect;
    // An unset region is fitted even with the mode off, since its marker is no usable rectangle.
    if (!unset && !Read<Bool32>(KRO_ATTR_ROI_COMPATIBILITY_MODE, status))
        return stored;

    const auto window = Read<Rect>(KRO_ATTR_ACQWINDOW_RECT, status);
    const auto hScale = Read<uint32_t>(KRO_ATTR_HSCALE, status);
    const auto vScale = Read<uint32_t>(KRO_ATTR_VSCALE, status);
    TapDemystify& taps = Unit().GetTapDemystify();
    if (!unset)
        return taps.FitUserRect(stored, window, hScale, vScale, status);
    // User offsets count from the window's corner, so a 1000 by 800 window at left 100 starts as a
    // region at 0, 0 of that size before fitting.
    return taps.FitROI(Rect::Of({.width = window.width, .height = window.height}), window, hScale, vScale,
                       /*shrink=*/true,
                       /*offsetsFirst=*/false, status);
}

void AcqWindowRect::Set(const Rect& value, bool apply, Status&)
{
    if (!apply)
        window_.emplace().Assign(value);
}

Rect AcqWindowRect::Get(bool, Status& status) const
{
    // Once taken, the value stays: a later change of the maximum image reaches the window only
    // through a Set, which is why MorvaleRefitWindows writes both.
    if (!window_)
        window_ = Read<Rect>(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO, status);
    if (!Read<Bool32>(KRO_ATTR_ROI_COMPATIBILITY_MODE, status))
        return *window_;
    return Unit().GetTapDemystify().FitAcqWindowRect(*window_, status);
}

void ROICompatibilityMode::Set(Bool32 value, bool, Status&)
{
    userMode_ = value;
}

Bool32 ROICompatibilityMode::Get(bool, Status& status) const
{
    if (IsError(status))
        return false;
    // The parameter is read once, on the first call without an error. If it forces the mode, a Set
    // to false is stored but does not change the answer.
    if (!parameterMode_)
        parameterMode_ = IsForcedByParameter();
    return *parameterMode_ || userMode_;
}

} // namespace zkvora::AttributeManagers
