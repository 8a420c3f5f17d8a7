/*
 * Drives tap layouts through the unit's attributes and compares the resulting transfer regions
 * with worked-out values. UseCamera sets up the layout and its taps, single tests then alter a
 * setting or two, and Commit stores a region and has the layout turn it into a geometry that stays
 * in the unit for later checks. Without UseCamera a test runs on the double's own single-tap
 * camera. The last two tests call the fitting functions directly, without a commit.
 */
#include "User/TapDemystify/TapDemystify.h"

#include "User/TapDemystify/TapDemystifyFactory.h"
#include "support/BoardDouble.h"
#include "support/RectPrinter.h"

#include <functional>

namespace zkvora::test {
namespace {

using enum TapDirection;

constexpr Rect kImage = At(0, 0, 640, 480);
const std::vector<Rect> kHalves = {At(0, 0, 320, 480), At(320, 0, 320, 480)};
const std::vector<Rect> kBands = {At(0, 0, 640, 240), At(0, 240, 640, 240)};
const std::vector<Rect> kSplit = {kHalves[0], kHalves[0], kHalves[1], kHalves[1]};
const std::vector<Rect> kQuadrants = {At(0, 0, 320, 240), At(320, 0, 320, 240), At(0, 240, 320, 240),
                                      At(320, 240, 320, 240)};
const std::vector<Rect> kFourWhole(4, kImage);

// The rectangle is in the tap's own coordinates, counted from the corner it is read from; the
// offsets place it in the output buffer. Bit n of dataLanes stands for lane n.
struct Quad {
    Rect rect;
    uint32_t xByteOffset;
    uint32_t yLineOffset;
    uint32_t tapIndex;
    uint32_t dataLanes;

    bool operator==(const Quad&) const = default;
    friend void PrintTo(const Quad& quad, std::ostream* out)
    {
        PrintTo(quad.rect, out);
        *out << " to " << quad.xByteOffset << "/" << quad.yLineOffset << " tap " << quad.tapIndex << " lanes "
             << quad.dataLanes;
    }
};
using Quads = std::vector<Quad>;

class Taps : public OpenedDouble {
protected:
    // Asks the unit on each call, so it follows the layout that UseCamera selected last.
    TapDemystify& Layout() const { return Unit().GetTapDemystify(); }
    const TapGeometry& Geometry() const { return Layout().GetCommittedGeometry(); }

    /// Makes the unit a camera with these taps, all read from the top left, tap n on data lane n.
    void UseCamera(TapLayout layout, const std::vector<Rect>& taps)
    {
        // A failing ASSERT leaves only this helper, not the calling test, which then carries on
        // with whatever camera was there.
        ASSERT_EQ(GoTo(ExecutionState::Created), KRO_SUCCESS);
        ASSERT_EQ(GoTo(ExecutionState::Preinitialized), KRO_SUCCESS);
        ASSERT_EQ(Set(KRO_ATTR_TAP_DEMYSTIFY_TYPE, static_cast<uint32_t>(layout)), KRO_SUCCESS);
        // Runs over all possible taps, not just those given, so that empty rectangles replace the
        // taps of a camera set up earlier.
        for (uint32_t tap = 0; tap < kMaxTaps; ++tap) {
            OverrideAttribute<Rect>(Unit(), TapDemystify::TapValidRectAttrKey(tap),
                                    tap < taps.size() ? taps[tap] : Rect{});
            OverrideAttribute(Unit(), TapDemystify::TapDataLanesAttrKey(tap), 1u << tap);
            ReadFrom(tap, LeftTop);
        }
        // Comes last so that the sync area is worked out from the taps just written.
        OverrideAttribute<Rect>(Unit(), KRO_ATTR_SYNC_RECT, Layout().GetSyncRect());
    }

    // The number is written through an override as it is, so a test can also store a direction
    // that does not exist.
    void ReadFrom(uint32_t tap, TapDirection corner)
    {
        OverrideAttribute(Unit(), TapDemystify::TapDirAttrKey(tap), static_cast<uint32_t>(corner));
    }

    void TurnOn(uint32_t id) { OverrideAttribute<Bool32>(Unit(), id, true); }

    void Interlace()
    {
        TurnOn(KRO_ATTR_INTERLACED);
        Set(KRO_ATTR_FRAME_FIELD_INTERNAL, KRO_FRAME_MODE);
    }

    // The result is that of the layout's commit alone; the status of storing the region is
    // dropped. The region stays stored after a failure.
    Status Commit(const Rect& region)
    {
        Set<Rect>(KRO_ATTR_USER_RECT, region);
        return StatusOf([&](Status& status) { Layout().Commit(status); });
    }

    // Inactive quads are skipped, so a list shorter than the number of taps means that some taps
    // contribute nothing.
    Quads QuadsOf(const Rect& region)
    {
        EXPECT_EQ(Commit(region), KRO_SUCCESS);
        Quads quads;
        for (const QuadData& quad : Geometry().quads) {
            if (quad.IsActive())
                quads.push_back(
                    {quad.rect, quad.xByteOffset, quad.yLineOffset, quad.tapIndex, quad.dataLanes});
        }
        return quads;
    }
};

TEST_F(Taps, OnePlainRegionNeedsNoReordering)
{
    Set<Rect>(KRO_ATTR_ACQWINDOW_RECT, At(16, 4, 320, 240));
    // The region counts from the window's corner, 16 + 8 and 4 + 10, and lands at the start of the
    // buffer.
    EXPECT_EQ(QuadsOf(At(8, 10, 64, 20)), (Quads{{At(24, 14, 64, 20), 0, 0, 0, 1}}));
    EXPECT_EQ(Geometry().counterRect, At(24, 14, 64, 20));
    EXPECT_TRUE(Layout().IsCommitted());
    EXPECT_FALSE(Geometry().reorder);

    Set(KRO_ATTR_ROWPIXELS, 128);
    Commit(At(8, 10, 64, 20));
    EXPECT_TRUE(Geometry().reorder) << "padded rows";

    TurnOn(KRO_ATTR_INVERT);
    // At 128 pixels the region fills the rows, which rules out padding and leaves the inversion as
    // the only reason to reorder.
    Commit(At(8, 10, 128, 20));
    EXPECT_TRUE(Geometry().reorder) << "bottom line first";

    ReadFrom(0, LeftBottom);
    Commit(At(8, 10, 128, 20));
    EXPECT_FALSE(Geometry().reorder) << "inverted twice";

    // 640 columns exceed the window's 320. The failure also withdraws the geometry committed just
    // before.
    EXPECT_EQ(Commit(At(8, 10, 640, 20)), KRO_ERR_INVALID_ROI);
    EXPECT_FALSE(Layout().IsCommitted());
}

TEST_F(Taps, CounterRectGrowsToMeetTheHardwaresRules)
{
    OverrideAttribute(Unit(), KRO_ATTR_COUNTER_RECT_WIDTH_ALIGNMENT, 16);
    OverrideAttribute(Unit(), KRO_ATTR_COUNTER_RECT_LEFT_ALIGNMENT, 32);
    OverrideAttribute(Unit(), KRO_ATTR_MIN_COUNTER_RECT_WIDTH, 48);

    // 8 more for the width alignment and 32 for the minimum lead to left 72; its alignment adds 16.
    ASSERT_EQ(Commit(At(112, 0, 8, 2)), KRO_SUCCESS);
    // Moving left from 72 to 64 makes the width 56, which rounds up to 64, so the right edge moves
    // from 120 to 128 and the rectangle ends beyond the region.
    EXPECT_EQ(Geometry().counterRect, At(64, 0, 64, 2));
    EXPECT_TRUE(Geometry().reorder);

    OverrideAttribute(Unit(), KRO_ATTR_MIN_COUNTER_RECT_WIDTH, 1000);
    EXPECT_EQ(Commit(kImage), KRO_ERR_INVALID_WINDOW);

    // A sync area just as wide as the minimum is wide enough; only the region lies outside it.
    OverrideAttribute(Unit(), KRO_ATTR_MIN_COUNTER_RECT_WIDTH, 640);
    OverrideAttribute<Rect>(Unit(), KRO_ATTR_SYNC_RECT, At(0, 0, 640, 8));
    EXPECT_EQ(Commit(At(0, 16, 64, 2)), KRO_ERR_INVALID_ROI_RECT);
    EXPECT_EQ(Commit(At(0, 4, 64, 2)), KRO_SUCCESS);
    EXPECT_EQ(Geometry().counterRect, At(0, 4, 640, 2));
}

TEST_F(Taps, InterlacedFramesComeAsTwoFieldsOrDecimatedAsOne)
{
    Interlace();
    EXPECT_EQ(Layout().GetSyncRect(), At(0, 0, 640, 240));
    Set<Rect>(KRO_ATTR_ACQWINDOW_RECT, At(0, 3, 640, 400));

    // The region's top is halved but the window's is not: 10 / 2 + 3 = 8. Using at() makes an
    // empty list throw instead of reading past its end.
    EXPECT_EQ(QuadsOf(At(0, 10, 64, 20)).at(0).rect, At(0, 8, 64, 10));
    EXPECT_TRUE(Geometry().fieldMode);
    EXPECT_EQ(Commit(At(0, 11, 64, 20)), KRO_ERR_INVALID_ROI);

    // One field is already every second line, so no scaling remains and the odd top is allowed: 11
    // + 3 = 14.
    Set(KRO_ATTR_VSCALE, 2);
    EXPECT_EQ(QuadsOf(At(0, 11, 64, 20)).at(0).rect, At(0, 14, 64, 20));
    EXPECT_FALSE(Geometry().fieldMode);
    EXPECT_EQ(Geometry().vScale, 1u);
}

TEST_F(Taps, StripsLieSideBySideAndMayBeMirrored)
{
    UseCamera(TapLayout::LeftRight, kHalves);
    // Tap 1 now counts its columns from the right, so its first 32 become 288 to 320. They
    // coincide with the columns around tap 0's share, which keeps the counter rectangle at 32
    // wide.
    ReadFrom(1, RightTop);
    EXPECT_EQ(QuadsOf(At(304, 10, 48, 20)),
              (Quads{{At(304, 10, 16, 20), 0, 0, 0, 1}, {At(288, 10, 32, 20), 16, 0, 1, 2}}));
    EXPECT_EQ(Geometry().counterRect, At(288, 10, 32, 20));
    EXPECT_EQ(Commit(At(320, 10, 48, 20)), KRO_ERR_INVALID_TAP_DIRECTION)
        << "the first region cannot run from right to left";
}

TEST_F(Taps, BandsStackAndInvertingReversesThem)
{
    UseCamera(TapLayout::TopBottom, kBands);
    EXPECT_EQ(QuadsOf(At(0, 200, 64, 100)),
              (Quads{{At(0, 200, 64, 40), 0, 0, 0, 1}, {At(0, 0, 64, 60), 0, 40, 1, 2}}));
    TurnOn(KRO_ATTR_INVERT);
    EXPECT_EQ(QuadsOf(At(0, 200, 64, 100)),
              (Quads{{At(0, 200, 64, 40), 0, 60, 0, 1}, {At(0, 0, 64, 60), 0, 0, 1, 2}}));
}

TEST_F(Taps, QuadrantsMeetInTheMiddleAndInvertingSwapsTheRows)
{
    UseCamera(TapLayout::FourQuadrant, kQuadrants);
    // The region has 16 columns and 10 lines before the seams at 320 and 240, and 32 and 20 after
    // them.
    Quads expected = {{At(304, 230, 16, 10), 0, 0, 0, 1},
                      {At(0, 230, 32, 10), 16, 0, 1, 2},
                      {At(304, 0, 16, 20), 0, 10, 2, 4},
                      {At(0, 0, 32, 20), 16, 10, 3, 8}};
    EXPECT_EQ(QuadsOf(At(304, 230, 48, 30)), expected);

    TurnOn(KRO_ATTR_INVERT);
    // Taps 0 and 1 form the upper row, which now follows the 20 lines of the lower row. Sources
    // and column offsets stay as they were.
    for (Quad& quad : expected)
        quad.yLineOffset = quad.tapIndex < 2 ? 20 : 0;
    EXPECT_EQ(QuadsOf(At(304, 230, 48, 30)), expected);
}

TEST_F(Taps, AdjacentTapsFeedOneRegionAndDecimateByDroppingTaps)
{
    UseCamera(TapLayout::Adjacent, kFourWhole);
    EXPECT_EQ(QuadsOf(At(32, 0, 64, 10)), (Quads{{At(8, 0, 16, 10), 0, 0, 0, 0b1111}}));
    EXPECT_EQ(Geometry().bytesPerPixel, 4u);
    EXPECT_EQ(Commit(At(34, 0, 64, 10)), KRO_ERR_INVALID_ROI_RECT);

    Set(KRO_ATTR_HSCALE, 2);
    // The source rectangle is unchanged because whole taps drop out, not pixels within a tap; only
    // the lanes and the bytes per pixel shrink.
    EXPECT_EQ(QuadsOf(At(32, 0, 64, 10)), (Quads{{At(8, 0, 16, 10), 0, 0, 0, 0b0101}}));
    EXPECT_EQ(Geometry().bytesPerPixel, 2u);
    EXPECT_EQ(Geometry().hScale, 1u);
}

TEST_F(Taps, SplitAdjacentTapsFeedOneRegionForEachHalfInUse)
{
    UseCamera(TapLayout::SplitAdjacent, kSplit);
    // Two taps share each half: 288 / 2 = 144 and 32 / 2 = 16 on the left, 16 / 2 = 8 on the
    // right. The second quad starts at byte 32, after all the left half's pixels, and its tapIndex
    // counts halves, not taps.
    EXPECT_EQ(QuadsOf(At(288, 0, 48, 10)),
              (Quads{{At(144, 0, 16, 10), 0, 0, 0, 0b0011}, {At(0, 0, 8, 10), 32, 0, 1, 0b1100}}));
    EXPECT_EQ(QuadsOf(At(336, 0, 16, 10)), (Quads{{At(8, 0, 8, 10), 0, 0, 1, 0b1100}}));
    EXPECT_EQ(Geometry().bytesPerPixel, 2u);

    Set(KRO_ATTR_HSCALE, 2);
    EXPECT_EQ(QuadsOf(At(0, 0, 640, 10)),
              (Quads{{At(0, 0, 160, 10), 0, 0, 0, 0b0001}, {At(0, 0, 160, 10), 160, 0, 1, 0b0100}}));
    EXPECT_EQ(Geometry().bytesPerPixel, 1u) << "decimation drops every other tap";
}

TEST_F(Taps, StackedTapsTakeTurnsFromTheTapWithTheFirstLine)
{
    UseCamera(TapLayout::Stacked, kFourWhole);
    // Lines 5 to 10 come from taps 1, 2, 3, 0, 1 and 2.
    EXPECT_EQ(QuadsOf(At(0, 5, 64, 6)), (Quads{{At(0, 2, 64, 1), 0, 3, 0, 1},
                                               {At(0, 1, 64, 2), 0, 0, 1, 2},
                                               {At(0, 1, 64, 2), 0, 1, 2, 4},
                                               {At(0, 1, 64, 1), 0, 2, 3, 8}}));
    QuadsOf(At(0, 5, 64, 2));
    EXPECT_EQ(Geometry().lineTaps, 2u);

    for (uint32_t tap = 0; tap < 4; ++tap)
        ReadFrom(tap, LeftBottom);
    const Rect mirrored = At(0, 117, 64, 2);
    EXPECT_EQ(
        QuadsOf(At(0, 4, 64, 8)),
        (Quads{
            {mirrored, 0, 3, 0, 1}, {mirrored, 0, 2, 1, 2}, {mirrored, 0, 1, 2, 4}, {mirrored, 0, 0, 3, 8}}));
    // From the bottom, lines 10 down to 5 come from taps 2, 1, 0, 3, 2 and 1.
    EXPECT_EQ(QuadsOf(At(0, 5, 64, 6)), (Quads{{At(0, 117, 64, 1), 0, 2, 0, 1},
                                               {At(0, 117, 64, 2), 0, 1, 1, 2},
                                               {At(0, 117, 64, 2), 0, 0, 2, 4},
                                               {At(0, 118, 64, 1), 0, 3, 3, 8}}));

    Set(KRO_ATTR_VSCALE, 2);
    EXPECT_EQ(QuadsOf(At(0, 4, 64, 8)), (Quads{{mirrored, 0, 1, 0, 1}, {mirrored, 0, 0, 2, 4}}));
    EXPECT_EQ(Geometry().vScale, 1u);
}

TEST_F(Taps, ACameraThatDoesNotMatchItsLayoutIsRefused)
{
    using enum TapLayout;
    std::vector<Rect> sixthTooWide(8, kImage);
    sixthTooWide[5] = At(0, 0, 641, 480);
    const auto lineScan = [&] { TurnOn(KRO_ATTR_LINESCAN); };
    // Most cases break the camera itself. Normal with a tap 32 wide is a proper camera, but too
    // narrow for the 64 columns committed below. A bad direction on tap 7 is refused although that
    // tap is unused. The scale 0x04000001 times 64 is 0x100000040, which 32 bits would cut back to
    // 64.
    const struct {
        TapLayout layout;
        std::vector<Rect> taps;
        Status expected;
        // The default does nothing, so the loop can call prepare without testing for an empty
        // function, which would throw.
        std::function<void()> prepare = [] {};
    } cases[] = {
        {LeftRight, {}, KRO_ERR_INVALID_TAP_COUNT},
        {Adjacent, {kImage, kImage, kImage}, KRO_ERR_INVALID_TAP_COUNT},
        {Adjacent, sixthTooWide, KRO_ERR_INVALID_TAP_5_RECT},
        {Normal, kHalves, KRO_ERR_INVALID_TAP_COUNT},
        {Normal, {At(8, 0, 320, 480)}, KRO_ERR_INVALID_TAP_0_RECT},
        {Normal, {At(0, 0, 32, 480)}, KRO_ERR_INVALID_ROI},
        {Normal, {kImage}, KRO_ERR_INVALID_TAP_DIRECTION, [&] { ReadFrom(7, TapDirection{4}); }},
        {Normal,
         {kImage},
         KRO_ERR_WINDOW_OUTSIDE_IMAGE,
         [&] { Set<Rect>(KRO_ATTR_ACQWINDOW_RECT, At(1, 0, 640, 480)); }},
        {Normal, {kImage}, KRO_ERR_INVALID_LINE_SCAN, [&] { lineScan(), Interlace(); }},
        {Normal, {kImage}, KRO_ERR_INVALID_SCALE, [&] { Set(KRO_ATTR_HSCALE, 0); }},
        {Normal, {kImage}, KRO_ERR_INVALID_SCALE, [&] { Set(KRO_ATTR_VSCALE, 0); }},
        {Normal, {kImage}, KRO_ERR_INVALID_ROI, [&] { Set(KRO_ATTR_BITSPERPIXEL, 0); }},
        {Normal, {kImage}, KRO_ERR_INVALID_ROI, [&] { Set(KRO_ATTR_HSCALE, 0x04000001); }},
        {LeftRight, {At(0, 0, 312, 480), At(313, 0, 312, 480)}, KRO_ERR_INVALID_TAP_1_RECT},
        {LeftRight, {kImage}, KRO_ERR_INVALID_TAP_COUNT},
        {LeftRight, kHalves, KRO_ERR_FIELD_MODE_NOT_ALLOWED, [&] { Interlace(); }},
        {LeftRight, kHalves, KRO_ERR_INVALID_SYNC_RECT,
         [&] { OverrideAttribute<Rect>(Unit(), KRO_ATTR_SYNC_RECT, kImage); }},
        {TopBottom, kBands, KRO_ERR_INVALID_LINE_SCAN, lineScan},
        {Adjacent, kFourWhole, KRO_ERR_INVALID_TAP_DIRECTION, [&] { ReadFrom(2, LeftBottom); }},
        {Adjacent, std::vector(4, At(0, 0, 638, 480)), KRO_ERR_INVALID_TAP_0_RECT},
        {SplitAdjacent, {kImage}, KRO_ERR_INVALID_TAP_0_RECT},
        {SplitAdjacent, kHalves, KRO_ERR_INVALID_TAP_COUNT},
        {SplitAdjacent, kSplit, KRO_ERR_INVALID_TAP_DIRECTION, [&] { ReadFrom(3, RightTop); }},
        {Stacked, std::vector(4, At(0, 0, 640, 478)), KRO_ERR_INVALID_TAP_0_RECT},
        {Stacked, kFourWhole, KRO_ERR_INVALID_LINE_SCAN, lineScan},
        {FourQuadrant, kHalves, KRO_ERR_INVALID_TAP_2_RECT},
        {FourQuadrant, kQuadrants, KRO_ERR_INVALID_LINE_SCAN, lineScan},
    };
    for (const auto& each : cases) {
        // The camera has to come first: UseCamera writes the tap directions and the sync area and
        // would overwrite what prepare changes. Nothing here undoes prepare, so each case depends
        // on UseCamera for its starting point.
        UseCamera(each.layout, each.taps);
        each.prepare();
        EXPECT_EQ(Commit(At(0, 0, 64, 8)), each.expected) << "case " << &each - cases;
    }
}

TEST_F(Taps, FittingFindsTheNearestRegionInTheAskedDirection)
{
    // Columns 10 to 110 shrink to 16 to 104 and grow to 8 to 112. With offsetsFirst the width is
    // rounded on its own, 100 to 96 or 104, wherever left ends up. The three empty results have no
    // multiple of 8 in reach, start beyond the image, or would wrap: -8u plus 64 is 56.
    const struct {
        Rect asked;
        bool shrink;
        bool offsetsFirst;
        Rect fitted;
    } cases[] = {
        {At(8, 3, 64, 7), true, false, At(8, 3, 64, 7)},
        {At(10, 3, 100, 7), true, false, At(16, 3, 88, 7)},
        {At(10, 3, 100, 7), false, false, At(8, 3, 104, 7)},
        {At(10, 3, 100, 7), true, true, At(16, 3, 96, 7)},
        {At(15, 3, 100, 7), false, true, At(8, 3, 104, 7)},
        {At(600, 470, 100, 100), true, false, At(600, 470, 40, 10)},
        {At(10, 3, 4, 7), true, false, {}},
        {At(700, 3, 8, 7), false, false, {}},
        {At(-8u, 3, 64, 7), true, false, {}},
    };
    for (const auto& each : cases) {
        // Starts afresh for each case, so that an earlier failure cannot satisfy the IsError
        // check.
        Status status = KRO_SUCCESS;
        EXPECT_EQ(Layout().FitROI(each.asked, kImage, 1, 1, each.shrink, each.offsetsFirst, status),
                  each.fitted);
        EXPECT_EQ(IsError(status), each.fitted.IsEmpty()) << "case " << &each - cases;
    }
}

TEST_F(Taps, AUserRectThatCannotShrinkGrowsAndAtWorstBecomesTheWindow)
{
    Status status = KRO_SUCCESS;
    // Columns 10 to 14 hold no whole step of 8, so the result grows to 8 to 16. At 700 growing
    // fails too and the window is returned. Neither failed attempt may leave an error in status.
    EXPECT_EQ(Layout().FitUserRect(At(10, 3, 4, 7), kImage, 1, 1, status), At(8, 3, 8, 7));
    EXPECT_EQ(Layout().FitUserRect(At(700, 3, 8, 7), kImage, 1, 1, status), kImage);
    EXPECT_EQ(Layout().FitAcqWindow(At(10, 3, 100, 7), false, false, status), At(8, 3, 104, 7));
    EXPECT_EQ(status, KRO_SUCCESS);

    // An error passed in must survive, and the result is empty even though this rectangle would
    // fit.
    status = KRO_ERR_INVALID_WINDOW;
    EXPECT_EQ(Layout().FitUserRect(kImage, kImage, 1, 1, status), Rect{});
    EXPECT_EQ(status, KRO_ERR_INVALID_WINDOW);
}

} // namespace
} // namespace zkvora::test
