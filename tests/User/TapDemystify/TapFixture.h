#pragma once

#include "User/TapDemystify/TapDemystify.h"
#include "User/TapDemystify/TapDemystifyFactory.h"
#include "support/BoardDouble.h"

#include <vector>

namespace zkvora::test {

constexpr Rect Area(uint32_t left, uint32_t top, uint32_t width, uint32_t height)
{
    return Rect::Of({.left = left, .top = top, .width = width, .height = height});
}

constexpr Rect kWholeImage = Area(0, 0, 640, 480);

/// A unit with a 640 x 480 image of one byte per pixel, whose taps a test arranges.
class TapFixture : public OpenedDouble {
protected:
    TapDemystify& Taps() const { return Unit().GetTapDemystify(); }
    const TapGeometry& Geometry() const { return Taps().GetCommittedGeometry(); }

    /// Every tap reads from the left top, and its sync rectangle is the one that the layout proposes.
    void Arrange(TapLayout layout, std::vector<Rect> validRects)
    {
        ASSERT_EQ(Set(KRO_ATTR_TAP_DEMYSTIFY_TYPE, static_cast<uint32_t>(layout)), KRO_SUCCESS);
        validRects.resize(kMaxTaps);
        for (uint32_t tap = 0; tap < kMaxTaps; ++tap) {
            Set<Rect>(TapDemystify::TapValidRectAttrKey(tap), validRects[tap]);
            Direct(tap, TapDirection::LeftTop);
        }
        OverrideAttribute<Rect>(Unit(), KRO_ATTR_SYNC_RECT, Taps().GetSyncRect());
    }

    void Direct(uint32_t tap, TapDirection direction)
    {
        Set(TapDemystify::TapDirAttrKey(tap), static_cast<uint32_t>(direction));
    }

    void Override(AttributeId id, bool value) { OverrideAttribute<Bool32>(Unit(), id, value); }

    /// An interlaced camera whose frames are put together from their fields.
    void Interlace()
    {
        Set<Bool32>(KRO_ATTR_INTERLACED_CAPABLE, true);
        Set<Bool32>(KRO_ATTR_INTERLACED, true);
        Set(KRO_ATTR_FRAME_FIELD_INTERNAL, KRO_FRAME_MODE);
    }

    Status Commit(const Rect& region = kWholeImage)
    {
        Set<Rect>(KRO_ATTR_USER_RECT, region);
        return StatusOf([&](Status& status) { Taps().Commit(status); });
    }
};

} // namespace zkvora::test
