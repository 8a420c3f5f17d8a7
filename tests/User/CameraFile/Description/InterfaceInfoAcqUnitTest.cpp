/*
 * Applies interface sections to a double of an acquisition unit and reads the unit back. On the
 * way in, tap positions turn into a layout number, a valid rectangle for each tap and first data
 * lanes; on the way out, a refresh has to work the positions out again from those attributes. Each
 * case first puts the unit's taps back, because applying a section changes them.
 */
#include "User/TapDemystify/TapDemystify.h"
#include "User/TapDemystify/TapDemystifyFactory.h"
#include "support/BoardDouble.h"
#include "support/CameraText.h"

namespace zkvora::test {
namespace {

using enum TapPosition;

/// A unit with eight taps that takes whatever it is told.
class SectionOnUnit : public OpenedDouble {
protected:
    // Odd sizes, so that the rounding shows: four taps across get 1001 / 4 = 250 columns each, and
    // the fourth starts at 750. Column 1000 then belongs to no tap.
    static constexpr Rect kImage = Rect::Of({.width = 1001, .height = 481});

    // Makes all eight taps valid over the whole image, each on the lane of its own number. A
    // section with fewer taps must therefore take the others out of use, and one that leaves the
    // taps alone can be told by the eight that remain.
    void ResetTaps()
    {
        OverrideAttribute<Rect>(Unit(), KRO_ATTR_MAX_IMAGE_RECT, kImage);
        OverrideAttribute(Unit(), KRO_ATTR_TAP_DEMYSTIFY_TYPE, 0);
        OverrideAttribute(Unit(), KRO_ATTR_BITSPERPIXEL, 8);
        OverrideAttribute<Bool32>(Unit(), KRO_ATTR_INTERLACED, true);
        for (uint32_t tap = 0; tap < kMaxTaps; ++tap) {
            OverrideAttribute<Rect>(Unit(), TapDemystify::TapValidRectAttrKey(tap), kImage);
            OverrideAttribute(Unit(), TapDemystify::TapFirstDataLaneAttrKey(tap), tap);
        }
    }

    Status Apply(const InterfaceInfo& section)
    {
        return StatusOf([&](Status& status) { section.ApplyToAcqUnit(&Unit(), status); });
    }

    InterfaceInfo Refreshed()
    {
        // Starts from an empty section, so whatever it holds afterwards was read from the unit.
        InterfaceInfo section;
        EXPECT_EQ(StatusOf([&](Status& status) { section.UpdateFromAcqUnit(&Unit(), status); }), 0);
        return section;
    }
};

TEST_F(SectionOnUnit, TapPositionsBecomeALayoutAndComeBack)
{
    // Several arrangements share a layout, and the number of valid taps tells them apart on the
    // way back: Adjacent with two taps reads as two Adjacent slots, with four as four Normal ones.
    // `lastTap` gives left, top, width and height; for eight rows of taps that is 7 * 60 = 420 and
    // a height of 60.
    const struct {
        TapSlots slots;
        TapLayout layout;
        Rect::Extent lastTap;
    } cases[] = {
        {{Normal}, TapLayout::Normal, {0, 0, 1001, 481}},
        {{HalfLeft, HalfRight}, TapLayout::LeftRight, {500, 0, 500, 481}},
        {{QuadVertical1, QuadVertical2, QuadVertical3, QuadVertical4},
         TapLayout::LeftRight,
         {750, 0, 250, 481}},
        {{HalfTop, HalfBottom}, TapLayout::TopBottom, {0, 240, 1001, 240}},
        {{QuadHorizontal1, QuadHorizontal2, QuadHorizontal3, QuadHorizontal4},
         TapLayout::TopBottom,
         {0, 360, 1001, 120}},
        {{OctHorizontal1, OctHorizontal2, OctHorizontal3, OctHorizontal4, OctHorizontal5, OctHorizontal6,
          OctHorizontal7, OctHorizontal8},
         TapLayout::TopBottom,
         {0, 420, 1001, 60}},
        {{Adjacent, Adjacent}, TapLayout::Adjacent, {0, 0, 1001, 481}},
        {{Normal, Normal, Normal, Normal}, TapLayout::Adjacent, {0, 0, 1001, 481}},
        {{Adjacent, Adjacent, Adjacent, Adjacent}, TapLayout::SplitAdjacent, {500, 0, 500, 481}},
        {{Normal, Normal}, TapLayout::Stacked, {0, 0, 1001, 481}},
        {{QuadTopLeft, QuadTopRight, QuadBottomLeft, QuadBottomRight},
         TapLayout::FourQuadrant,
         {500, 240, 500, 240}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        ResetTaps();
        InterfaceInfo section;
        section.tapSlots = each.slots;
        // Only the stacked pair uses simultaneous interlacing. The unit keeps the opposite flag,
        // which is why the check below negates it.
        section.simultaneousInterlacing = each.layout == TapLayout::Stacked;
        ASSERT_EQ(Apply(section), 0);

        EXPECT_EQ(TapLayout{Get(KRO_ATTR_TAP_DEMYSTIFY_TYPE)}, each.layout);
        EXPECT_EQ(TapDemystify::GetNumValidTaps(&Unit()), section.GetNumTaps());
        EXPECT_EQ(Get<Rect>(TapDemystify::TapValidRectAttrKey(section.GetNumTaps() - 1)),
                  Rect::Of(each.lastTap));
        EXPECT_EQ(Get<Bool32>(KRO_ATTR_INTERLACED), !section.simultaneousInterlacing);

        const InterfaceInfo refreshed = Refreshed();
        EXPECT_EQ(refreshed.tapSlots, each.slots);
        EXPECT_EQ(refreshed.simultaneousInterlacing, section.simultaneousInterlacing);
    }
}

TEST_F(SectionOnUnit, TwoTapsOfWidePixelsStartOnEvenLanes)
{
    for (const auto& [position, lanes] : {std::pair{HalfLeft, std::pair{0u, 2u}}, {Adjacent, {4u, 2u}}}) {
        ResetTaps();
        // The lanes are now 3 and 1. The adjacent pair keeps them, each raised to the next even
        // number, 4 and 2; the halves take 0 and 2 whatever was set before.
        Set(KRO_ATTR_TAP_0_FIRST_DATALANE, 3);
        InterfaceInfo section = ParseSection("BitDepth (10)");
        section.tapSlots = {position, position};
        ASSERT_EQ(Apply(section), 0);
        EXPECT_EQ(std::pair(Get(KRO_ATTR_TAP_0_FIRST_DATALANE), Get(KRO_ATTR_TAP_1_FIRST_DATALANE)), lanes);
    }
}

TEST_F(SectionOnUnit, ALaneOutsideItsFamilyCountsAsTheTapsOwn)
{
    ResetTaps();
    Set(KRO_ATTR_TAP_DEMYSTIFY_TYPE, static_cast<uint32_t>(TapLayout::LeftRight));
    Set(KRO_ATTR_TAP_0_FIRST_DATALANE, 1);
    Set(KRO_ATTR_TAP_1_FIRST_DATALANE, 0);
    // Lane 0xFFFFFFFF names no member of the left-right family, so tap 2 counts as lane 2 and
    // reads as QuadVertical3. Taps 0 and 1 have valid lanes and come back swapped.
    Set(KRO_ATTR_TAP_2_FIRST_DATALANE, 0xFFFFFFFF);
    EXPECT_EQ(Refreshed().tapSlots, (TapSlots{QuadVertical2, QuadVertical1, QuadVertical3, QuadVertical4}));
}

TEST_F(SectionOnUnit, OnlyTapsOrAnImageSizeTouchTheUnitsTaps)
{
    ResetTaps();
    // Holds neither taps nor an image size, so all eight taps must still be valid afterwards.
    ASSERT_EQ(Apply(ParseSection("FrameTimeout (77)")), 0);
    EXPECT_EQ(TapDemystify::GetNumValidTaps(&Unit()), kMaxTaps);

    // A divided layout without a valid tap has nothing to divide.
    Set(KRO_ATTR_TAP_DEMYSTIFY_TYPE, static_cast<uint32_t>(TapLayout::LeftRight));
    for (uint32_t tap = 0; tap < kMaxTaps; ++tap)
        Set<Rect>(TapDemystify::TapValidRectAttrKey(tap), Rect{});
    // The image size brings the taps into play, yet with none valid there is no count to divide
    // the width by. The call must succeed and must not make a tap valid.
    EXPECT_EQ(Apply(ParseSection("MaxImageSize (640, 480) AcquisitionWindow (0, 0, 64, 48)")), 0);
    EXPECT_EQ(TapDemystify::GetNumValidTaps(&Unit()), 0u);
}

} // namespace
} // namespace zkvora::test
