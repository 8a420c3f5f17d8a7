/*
 * Checks how a user rectangle becomes a committed geometry on a 640 by 480 image: what is accepted
 * as it stands, how the counter rectangle is widened and which neighbour the fitting functions
 * pick. Horizontal positions and widths go in steps of 8 pixels here, vertical ones in single
 * lines. Settings made within a test pile up, so later expectations depend on earlier steps.
 */
#include "TapFixture.h"

namespace zkvora::test {
namespace {

using TapFitting = TapFixture;

TEST_F(TapFitting, OnlyOnePlainRegionNeedsNoReordering)
{
    ASSERT_EQ(Commit(Area(16, 4, 64, 10)), KRO_SUCCESS);
    EXPECT_TRUE(Taps().IsCommitted());
    EXPECT_FALSE(Geometry().reorder);

    // Inverting and reading from the bottom each reverse the lines, so the two together cancel
    // out. After that, only the row length of 648 calls for reordering.
    Override(KRO_ATTR_INVERT, true);
    Commit();
    EXPECT_TRUE(Geometry().reorder);
    Direct(0, TapDirection::LeftBottom);
    Commit();
    EXPECT_FALSE(Geometry().reorder);
    Set(KRO_ATTR_ROWPIXELS, 648);
    Commit();
    EXPECT_TRUE(Geometry().reorder);
}

TEST_F(TapFitting, TheCounterRectangleGrowsToMeetTheHardwaresRules)
{
    OverrideAttribute(Unit(), KRO_ATTR_COUNTER_RECT_WIDTH_ALIGNMENT, 32);
    // Width 40 rounds up to 64 and the growth goes to the left: the right edge stays at 120, so
    // left becomes 56.
    ASSERT_EQ(Commit(Area(80, 0, 40, 10)), KRO_SUCCESS);
    EXPECT_EQ(Geometry().counterRect, Area(56, 0, 64, 10));
    EXPECT_TRUE(Geometry().reorder);

    OverrideAttribute(Unit(), KRO_ATTR_MIN_COUNTER_RECT_WIDTH, 100);
    // The minimum of 100 rounds up to 128 under the alignment still in force. With the right edge
    // at 40 there is no room for that on the left, so the rectangle starts at 0 and runs past the
    // region.
    ASSERT_EQ(Commit(Area(8, 0, 32, 10)), KRO_SUCCESS);
    EXPECT_EQ(Geometry().counterRect, Area(0, 0, 128, 10));

    OverrideAttribute(Unit(), KRO_ATTR_MIN_COUNTER_RECT_WIDTH, 1000);
    EXPECT_EQ(Commit(), KRO_ERR_INVALID_WINDOW);
}

TEST_F(TapFitting, ARegionIsTakenAsItStandsOrRefused)
{
    // -8u is 0xFFFFFFF8; adding the width 64 wraps to 56, which would pass a plain check of the
    // right edge.
    const struct {
        Rect region;
        Status error;
    } cases[] = {
        {Area(4, 0, 64, 10), KRO_ERR_INVALID_ROI_RECT}, {Area(0, 0, 60, 10), KRO_ERR_INVALID_ROI_RECT},
        {Area(600, 0, 64, 10), KRO_ERR_INVALID_ROI},    {Area(0, 0, 0, 10), KRO_ERR_INVALID_ROI},
        {Area(-8u, 0, 64, 10), KRO_ERR_INVALID_ROI},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Commit(c.region), c.error) << &c - cases;

    Set<Rect>(KRO_ATTR_ACQWINDOW_RECT, Area(16, 20, 320, 240));
    // The region counts from the window's corner: 16 + 8 = 24 and 20 + 5 = 25.
    ASSERT_EQ(Commit(Area(8, 5, 64, 10)), KRO_SUCCESS);
    EXPECT_EQ(Geometry().userRect, Area(24, 25, 64, 10));
    Set<Rect>(KRO_ATTR_ACQWINDOW_RECT, Area(16, 0, 640, 480));
    EXPECT_EQ(Commit(Area(0, 0, 64, 10)), KRO_ERR_WINDOW_OUTSIDE_IMAGE);
}

TEST_F(TapFitting, StoredValuesCannotWrapOrDivideByZero)
{
    Set(KRO_ATTR_HSCALE, 4);
    // 0x40000010 times 4 is 0x100000040, which 32 bits would cut to 64, a width that fits.
    EXPECT_EQ(Commit(Area(0, 0, 0x40000010, 10)), KRO_ERR_INVALID_ROI);
    Set(KRO_ATTR_VSCALE, 0);
    EXPECT_EQ(Commit(), KRO_ERR_INVALID_SCALE);
    Set(KRO_ATTR_HVSCALE, 1);
    Set(KRO_ATTR_BITSPERPIXEL, 0);
    EXPECT_EQ(Commit(), KRO_ERR_INVALID_ROI);
}

TEST_F(TapFitting, TheNearestRegionIsFoundInTheDirectionAsked)
{
    // Pixels 10 to 110 shrink to 16 to 104 or grow to 8 to 112. With offsetsFirst, left and width
    // are rounded separately: shrinking gives 16 and 96, so the result ends at 112, beyond the
    // region asked for.
    const struct {
        Rect wanted;
        bool shrink;
        bool offsetsFirst;
        Rect fitted;
    } cases[] = {
        {Area(10, 20, 100, 50), true, false, Area(16, 20, 88, 50)},
        {Area(10, 20, 100, 50), false, false, Area(8, 20, 104, 50)},
        {Area(10, 20, 100, 50), true, true, Area(16, 20, 96, 50)},
        {Area(14, 20, 100, 50), false, true, Area(8, 20, 104, 50)},
        {Area(600, 400, 100, 100), true, false, Area(600, 400, 40, 80)},
        {Area(1, 0, 4, 4), true, false, Rect{}},
    };
    for (const auto& c : cases) {
        Status status = KRO_SUCCESS;
        EXPECT_EQ(Taps().FitROI(c.wanted, kWholeImage, 1, 1, c.shrink, c.offsetsFirst, status), c.fitted)
            << &c - cases;
        EXPECT_EQ(IsError(status), c.fitted.IsEmpty());
    }
}

TEST_F(TapFitting, CompatibilityModeReadsBothRectanglesFitted)
{
    const auto regionOf = [&](const Rect& stored) {
        Set<Rect>(KRO_ATTR_USER_RECT, stored);
        return Get<Rect>(KRO_ATTR_USER_RECT);
    };
    EXPECT_EQ(regionOf(Area(10, 20, 100, 50)), Area(10, 20, 100, 50));
    Set<Bool32>(KRO_ATTR_ROI_COMPATIBILITY_MODE, true);
    EXPECT_EQ(regionOf(Area(10, 20, 100, 50)), Area(16, 20, 88, 50));
    EXPECT_EQ(regionOf(Area(1, 0, 4, 4)), Area(0, 0, 8, 4)) << "it cannot shrink, so it grows";
    EXPECT_EQ(regionOf(Area(700, 0, 8, 8)), kWholeImage) << "the last resort";
    // Growing now comes before shrinking, so 10 to 110 reads as 8 to 112. The window is fitted the
    // same way: 3 to 303 becomes 0 to 304, while its top of 7 stays.
    Set<Bool32>(KRO_ATTR_ROI_COMPATIBILITY_FIT_LARGER, true);
    EXPECT_EQ(regionOf(Area(10, 20, 100, 50)), Area(8, 20, 104, 50));

    Set<Rect>(KRO_ATTR_ACQWINDOW_RECT, Area(3, 7, 300, 200));
    EXPECT_EQ(Get<Rect>(KRO_ATTR_ACQWINDOW_RECT), Area(0, 7, 304, 200));
}

} // namespace
} // namespace zkvora::test
