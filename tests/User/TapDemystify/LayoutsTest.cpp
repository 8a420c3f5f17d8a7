/*
 * Checks, layout by layout, how a region of the image is divided among the camera's taps. Arrange
 * describes the camera, QuadsOf commits a region and returns the active quads, and the tests
 * compare each quad's source rectangle, counted in the tap's own pixels and lines, with its place
 * in the output buffer. Since the committed geometry stays in the unit, Geometry() afterwards
 * describes the region passed last. The closing tests cover cameras that a layout must refuse.
 */
#include "TapFixture.h"

namespace zkvora::test {
namespace {

using enum TapLayout;
using enum TapDirection;

/// What decides where a transfer region's pixels come from and go to.
struct Quad {
    uint32_t tap;
    Rect rect;
    uint32_t xByteOffset;
    uint32_t yLineOffset;

    bool operator==(const Quad&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Quad's namespace for
// failed comparisons to print readable numbers.
void PrintTo(const Quad& q, std::ostream* out)
{
    *out << "tap " << q.tap << " (" << q.rect.left << ", " << q.rect.top << ") " << q.rect.width << " x "
         << q.rect.height << " to (" << q.xByteOffset << ", " << q.yLineOffset << ")";
}

using Quads = std::vector<Quad>;
using Rects = std::vector<Rect>;

constexpr Rect kLeft = Area(0, 0, 320, 480);
constexpr Rect kRight = Area(320, 0, 320, 480);
const Rects kBands = {Area(0, 0, 640, 240), Area(0, 240, 640, 240)};
const Rects kFourWhole(4, kWholeImage);
// SplitAdjacent wants taps 0 and 1 on the left half and taps 2 and 3 on the right, so the order
// matters.
const Rects kHalves = {kLeft, kLeft, kRight, kRight};
const Rects kQuadrants = {Area(0, 0, 320, 240), Area(320, 0, 320, 240), Area(0, 240, 320, 240),
                          Area(320, 240, 320, 240)};

class TapLayouts : public TapFixture {
protected:
    // Commits first, so a test can go on to inspect Geometry() for the same region. A failed
    // commit is reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    Quads QuadsOf(const Rect& region)
    {
        EXPECT_EQ(Commit(region), KRO_SUCCESS);
        Quads quads;
        for (const QuadData& quad : Geometry().quads) {
            if (quad.IsActive())
                quads.push_back({quad.tapIndex, quad.rect, quad.xByteOffset, quad.yLineOffset});
        }
        return quads;
    }
};

TEST_F(TapLayouts, NormalCountsAnInterlacedFrameInFieldLines)
{
    Interlace();
    Arrange(Normal, {kWholeImage});
    EXPECT_EQ(Taps().GetSyncRect(), Area(0, 0, 640, 240));
    // In field mode the frame's lines are halved: top 10 and height 100 become 5 and 50. An odd
    // top such as 11 has no whole field line and is refused.
    EXPECT_EQ(QuadsOf(Area(8, 10, 64, 100)), (Quads{{0, Area(8, 5, 64, 50), 0, 0}}));
    EXPECT_TRUE(Geometry().fieldMode);
    EXPECT_EQ(Commit(Area(8, 11, 64, 100)), KRO_ERR_INVALID_ROI);

    Set(KRO_ATTR_VSCALE, 2);
    EXPECT_EQ(QuadsOf(Area(0, 0, 640, 240)), (Quads{{0, Area(0, 0, 640, 240), 0, 0}}));
    EXPECT_FALSE(Geometry().fieldMode) << "one field is the frame decimated by two";
    EXPECT_EQ(Geometry().vScale, 1u);
}

TEST_F(TapLayouts, LeftRightLaysItsStripsSideBySide)
{
    // Columns 240 to 440 cross the seam at 320: tap 0 gives its last 80 columns, tap 1 its first
    // 120, placed after them at byte 80. Both taps are read at once, so the counter rectangle
    // spans both shares, 0 to 320.
    Arrange(LeftRight, {kLeft, kRight});
    EXPECT_EQ(QuadsOf(Area(240, 10, 200, 20)),
              (Quads{{0, Area(240, 10, 80, 20), 0, 0}, {1, Area(0, 10, 120, 20), 80, 0}}));
    EXPECT_EQ(Geometry().counterRect, Area(0, 10, 320, 20));
    EXPECT_TRUE(Geometry().reorder);
    EXPECT_EQ(QuadsOf(Area(400, 0, 80, 20)), (Quads{{1, Area(80, 0, 80, 20), 0, 0}}));

    // Tap 1 now counts from its lower right corner, so its share is mirrored both ways: left is
    // 320 - 120 = 200 and top is 480 - 10 - 20 = 450.
    Direct(1, RightBottom);
    EXPECT_EQ(QuadsOf(Area(240, 10, 200, 20)),
              (Quads{{0, Area(240, 10, 80, 20), 0, 0}, {1, Area(200, 450, 120, 20), 80, 0}}));
    EXPECT_EQ(Commit(Area(400, 0, 80, 20)), KRO_ERR_INVALID_TAP_DIRECTION) << "the first quad is mirrored";
}

TEST_F(TapLayouts, TopBottomStacksItsBandsEitherWayUp)
{
    Arrange(TopBottom, kBands);
    const Rect region = Area(0, 200, 64, 100);
    EXPECT_EQ(QuadsOf(region), (Quads{{0, Area(0, 200, 64, 40), 0, 0}, {1, Area(0, 0, 64, 60), 0, 40}}));
    Override(KRO_ATTR_INVERT, true);
    EXPECT_EQ(QuadsOf(region), (Quads{{0, Area(0, 200, 64, 40), 0, 60}, {1, Area(0, 0, 64, 60), 0, 0}}));
}

TEST_F(TapLayouts, AdjacentMergesItsTapsAndDecimatesByDroppingThem)
{
    Arrange(Adjacent, kFourWhole);
    // Four taps deliver neighbouring pixels together, so left 32 and width 64 become 8 and 16 in
    // tap pixels of 4 bytes. A left of 2 does not divide by 4.
    EXPECT_EQ(QuadsOf(Area(32, 5, 64, 10)), (Quads{{0, Area(8, 5, 16, 10), 0, 0}}));
    EXPECT_EQ(Geometry().bytesPerPixel, 4u);
    EXPECT_EQ(Geometry().quads[0].dataLanes, 0b1111u);
    EXPECT_EQ(Commit(Area(2, 5, 64, 10)), KRO_ERR_INVALID_ROI_RECT);

    // Scaling by 2 keeps taps 0 and 2, hence lanes 0b0101 and 2 bytes. The committed hScale drops
    // to 1 because nothing is left to decimate.
    Set(KRO_ATTR_HSCALE, 2);
    EXPECT_EQ(QuadsOf(kWholeImage), (Quads{{0, Area(0, 0, 160, 480), 0, 0}}));
    EXPECT_EQ(Geometry().bytesPerPixel, 2u);
    EXPECT_EQ(Geometry().quads[0].dataLanes, 0b0101u);
    EXPECT_EQ(Geometry().hScale, 1u);
}

TEST_F(TapLayouts, SplitAdjacentMergesEachHalf)
{
    Arrange(SplitAdjacent, kHalves);
    // Each half has two taps, so its columns are halved: 256 to 320 gives left 128 and width 32,
    // and the 96 columns beyond the seam give width 48. The tap number here counts halves; the
    // lanes 0b1100 show that taps 2 and 3 feed the second.
    EXPECT_EQ(QuadsOf(Area(256, 0, 160, 10)),
              (Quads{{0, Area(128, 0, 32, 10), 0, 0}, {1, Area(0, 0, 48, 10), 64, 0}}));
    EXPECT_EQ(Geometry().quads[1].dataLanes, 0b1100u);
    EXPECT_EQ(QuadsOf(Area(336, 0, 32, 10)), (Quads{{1, Area(8, 0, 16, 10), 0, 0}}));
    EXPECT_EQ(Geometry().bytesPerPixel, 2u);

    Set(KRO_ATTR_HSCALE, 2);
    EXPECT_EQ(QuadsOf(Area(0, 0, 640, 10)),
              (Quads{{0, Area(0, 0, 160, 10), 0, 0}, {1, Area(0, 0, 160, 10), 160, 0}}));
    EXPECT_EQ(Geometry().bytesPerPixel, 1u);
    EXPECT_EQ(Geometry().quads[1].dataLanes, 0b0100u);
}

TEST_F(TapLayouts, StackedDealsTheLinesOutInReadoutOrder)
{
    Arrange(Stacked, kFourWhole);
    EXPECT_EQ(QuadsOf(Area(0, 5, 64, 6)), (Quads{{0, Area(0, 2, 64, 1), 0, 3},
                                                 {1, Area(0, 1, 64, 2), 0, 0},
                                                 {2, Area(0, 1, 64, 2), 0, 1},
                                                 {3, Area(0, 1, 64, 1), 0, 2}}));
    EXPECT_EQ(Geometry().lineTaps, 4u);

    for (uint32_t tap = 0; tap < 4; ++tap)
        Direct(tap, LeftBottom);
    const Rect lines = Area(0, 118, 64, 2);
    EXPECT_EQ(QuadsOf(Area(0, 0, 64, 8)),
              (Quads{{0, lines, 0, 3}, {1, lines, 0, 2}, {2, lines, 0, 1}, {3, lines, 0, 0}}));

    // Taps 1 and 3 drop out, which halves the lines without any vertical scaling by the hardware.
    Set(KRO_ATTR_VSCALE, 2);
    EXPECT_EQ(QuadsOf(Area(0, 0, 64, 8)), (Quads{{0, lines, 0, 1}, {2, lines, 0, 0}}));
    EXPECT_EQ(Geometry().vScale, 1u);
}

TEST_F(TapLayouts, FourQuadrantSwapsItsRowsWhenInverted)
{
    Arrange(FourQuadrant, kQuadrants);
    const Rect region = Area(280, 200, 120, 100);
    const Rects shares = {Area(280, 200, 40, 40), Area(0, 200, 80, 40), Area(280, 0, 40, 60),
                          Area(0, 0, 80, 60)};
    EXPECT_EQ(
        QuadsOf(region),
        (Quads{{0, shares[0], 0, 0}, {1, shares[1], 40, 0}, {2, shares[2], 0, 40}, {3, shares[3], 40, 40}}));
    Override(KRO_ATTR_INVERT, true);
    EXPECT_EQ(
        QuadsOf(region),
        (Quads{{0, shares[0], 0, 60}, {1, shares[1], 40, 60}, {2, shares[2], 0, 0}, {3, shares[3], 40, 0}}));
}

TEST_F(TapLayouts, TapsThatDoNotSuitTheLayoutAreRefused)
{
    Rects oneTooLarge(kMaxTaps, kWholeImage);
    oneTooLarge[5] = Area(0, 0, 641, 480);
    // The refusals differ in kind: a wrong number of taps, a rectangle that does not fit its
    // place, such as a gap of one column at 301, or a size that the taps cannot share, such as 638
    // columns among four. Normal with only kLeft passes those checks and fails on the region
    // instead. The tap named in the status is the offending one.
    const struct {
        TapLayout layout;
        Rects taps;
        Status error;
    } cases[] = {
        {Normal, {}, KRO_ERR_INVALID_TAP_COUNT},
        {Normal, {kLeft, kRight}, KRO_ERR_INVALID_TAP_COUNT},
        {Normal, {kRight}, KRO_ERR_INVALID_TAP_0_RECT},
        {Normal, {kLeft}, KRO_ERR_INVALID_ROI},
        {LeftRight, {kWholeImage}, KRO_ERR_INVALID_TAP_COUNT},
        {LeftRight, {Area(0, 0, 300, 480), Area(301, 0, 300, 480)}, KRO_ERR_INVALID_TAP_1_RECT},
        {TopBottom, {kLeft, kRight}, KRO_ERR_INVALID_TAP_1_RECT},
        {Adjacent, Rects(3, kWholeImage), KRO_ERR_INVALID_TAP_COUNT},
        {Adjacent, Rects(4, Area(0, 0, 638, 480)), KRO_ERR_INVALID_TAP_0_RECT},
        {Adjacent, oneTooLarge, KRO_ERR_INVALID_TAP_5_RECT},
        {SplitAdjacent, {kLeft, kRight}, KRO_ERR_INVALID_TAP_COUNT},
        {SplitAdjacent, {kLeft, kLeft, kLeft, kRight}, KRO_ERR_INVALID_TAP_2_RECT},
        {Stacked, Rects(4, Area(0, 0, 640, 478)), KRO_ERR_INVALID_TAP_0_RECT},
        {FourQuadrant,
         {kQuadrants[0], kQuadrants[1], kQuadrants[2], kQuadrants[2]},
         KRO_ERR_INVALID_TAP_3_RECT},
    };
    for (const auto& c : cases) {
        Arrange(c.layout, c.taps);
        EXPECT_EQ(Commit(), c.error) << &c - cases;
        EXPECT_FALSE(Taps().IsCommitted());
    }
}

TEST_F(TapLayouts, EachLayoutRefusesTheCamerasThatItCannotServe)
{
    const struct {
        TapLayout layout;
        Rects taps;
        Status lineScan;
        Status mixedDirections;
    } cases[] = {
        {LeftRight, {kLeft, kRight}, KRO_SUCCESS, KRO_SUCCESS},
        {TopBottom, kBands, KRO_ERR_INVALID_LINE_SCAN, KRO_SUCCESS},
        {Adjacent, kFourWhole, KRO_SUCCESS, KRO_ERR_INVALID_TAP_DIRECTION},
        {SplitAdjacent, kHalves, KRO_SUCCESS, KRO_ERR_INVALID_TAP_DIRECTION},
        {Stacked, kFourWhole, KRO_ERR_INVALID_LINE_SCAN, KRO_ERR_INVALID_TAP_DIRECTION},
        {FourQuadrant, kQuadrants, KRO_ERR_INVALID_LINE_SCAN, KRO_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Arrange(c.layout, c.taps);
        // Each fault is taken back before the next is tried, because a commit reports only one
        // status.
        Override(KRO_ATTR_LINESCAN, true);
        EXPECT_EQ(Commit(), c.lineScan);
        Override(KRO_ATTR_LINESCAN, false);
        Direct(1, LeftBottom);
        EXPECT_EQ(Commit(), c.mixedDirections);
        Direct(1, LeftTop);
        // The whole image is too large a sync area for every layout listed, since the taps share
        // the image: LeftRight, for instance, needs 320 by 480.
        OverrideAttribute<Rect>(Unit(), KRO_ATTR_SYNC_RECT, kWholeImage);
        EXPECT_EQ(Commit(), KRO_ERR_INVALID_SYNC_RECT);
        Interlace();
        EXPECT_EQ(Commit(), KRO_ERR_FIELD_MODE_NOT_ALLOWED);
        Set<Bool32>(KRO_ATTR_INTERLACED, false);
    }
}

TEST_F(TapLayouts, AnUnknownLayoutLeavesTheOldOne)
{
    Arrange(LeftRight, {kLeft, kRight});
    // A refused value must not disturb the layout in use, so the attribute still reads LeftRight
    // and a commit still succeeds.
    EXPECT_EQ(Set(KRO_ATTR_TAP_DEMYSTIFY_TYPE, 7), KRO_ERR_INVALID_TAP_LAYOUT);
    EXPECT_EQ(Get(KRO_ATTR_TAP_DEMYSTIFY_TYPE), static_cast<uint32_t>(LeftRight));
    EXPECT_EQ(Commit(), KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
