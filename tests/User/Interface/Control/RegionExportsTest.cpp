/*
 * Sets, reads and fits the image region of a session and checks the buffer size, the snapped
 * pixels and the errors that follow from it. Regions travel as arrays of top, left, height and
 * width, so one comparison covers all four values. Setting a region does not check it against the
 * window; the calls that use it do, which is why several tests set a bad region and then look at
 * the next call.
 */
#include "support/OpenCamera.h"

#include <array>
#include <utility>
#include <vector>

namespace zkvora::test {
namespace {

/// Top, left, height and width.
using Area = std::array<uint32_t, 4>;

constexpr Area kWholeImage = {0, 0, 480, 640};

class RegionExports : public OpenCamera {
protected:
    Area Region() const
    {
        Area a{};
        EXPECT_EQ(kroSessionGetROI(session, &a[0], &a[1], &a[2], &a[3]), KRO_SUCCESS);
        return a;
    }

    Area Window() const
    {
        return {Get(KRO_ATTR_ACQWINDOW_TOP_USER_ONLY), Get(KRO_ATTR_ACQWINDOW_LEFT_USER_ONLY),
                Get(KRO_ATTR_ACQWINDOW_HEIGHT), Get(KRO_ATTR_ACQWINDOW_WIDTH)};
    }

    // The array is both proposal and result: its values are passed by copy, and the call then
    // writes the fitted region, or zeros, over them.
    int32_t Fit(uint32_t mode, Area& a) const
    {
        return kroSessionFitROI(session, mode, a[0], a[1], a[2], a[3], &a[0], &a[1], &a[2], &a[3]);
    }

    int32_t FitWindow(Area& a) const
    {
        return zkvorauSessionFitAcqWindow(session, KRO_FIT_SMALLER, false, a[0], a[1], a[2], a[3], &a[0],
                                          &a[1], &a[2], &a[3]);
    }

    uint32_t BufferSize() const
    {
        uint32_t size = 0;
        EXPECT_EQ(kroSessionGetBufferSize(session, &size), KRO_SUCCESS);
        return size;
    }
};

TEST_F(RegionExports, TheRegionDecidesTheImageAndItsBufferSize)
{
    EXPECT_EQ(Region(), kWholeImage);
    // The three setters share a signature and must act alike, so each is put through the same
    // steps.
    for (const auto set : {kroSessionConfigureROI, kroSessionSetROI, zkvorauSessionConfigureROIInternal}) {
        ASSERT_EQ(set(session, 10, 32, 100, 64), KRO_SUCCESS);
        EXPECT_EQ(Region(), (Area{10, 32, 100, 64}));
        Area a{};
        // Null skips a value that is not wanted, so the two middle entries stay zero.
        EXPECT_EQ(zkvorauSessionGetROIInternal(session, &a[0], nullptr, nullptr, &a[3]), KRO_SUCCESS);
        EXPECT_EQ(a, (Area{10, 0, 0, 64}));

        const uint32_t rowPixels = Get(KRO_ATTR_ROWPIXELS);
        ASSERT_EQ(BufferSize(), 100 * rowPixels);
        void* image = nullptr;
        ASSERT_EQ(kroSnap(session, &image), KRO_SUCCESS);
        // The last pixel of the region, row 99 and column 63, must show the sensor's column 95 and
        // row 109. This catches a wrong offset as well as a wrong row length.
        EXPECT_EQ(static_cast<uint8_t*>(image)[99 * rowPixels + 63], sim::RampPixel(32 + 63, 10 + 99, 0));

        ASSERT_EQ(set(session, 0, 0, 480, 640), KRO_SUCCESS);
        EXPECT_EQ(Region(), kWholeImage);
    }
    // The offset adds ten rows to the buffer above the region's 480.
    ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_YOFF_BUFFER, 10), KRO_SUCCESS);
    EXPECT_EQ(BufferSize(), 490u * 640);
}

TEST_F(RegionExports, ARegionBeyondTheWindowIsRefusedWhateverItsSize)
{
    // Some of these pass only if a sum wraps at 32 bits: 470 + 0xFFFFFFF0 becomes 454, which looks
    // smaller than the 480 rows there are.
    const Area beyond[] = {{0, 0, 481, 640}, {0, 1, 480, 640},        {0, 0, 100000, 100000},
                           {0, 0, ~0u, ~0u}, {0, 0xFFFFFF00, 8, 512}, {470, 0, 0xFFFFFFF0, 8}};
    std::vector<uint8_t> memory(640 * 480);
    for (const Area& a : beyond) {
        ASSERT_EQ(kroSessionConfigureROI(session, a[0], a[1], a[2], a[3]), KRO_SUCCESS);
        uint32_t size = 0;
        EXPECT_EQ(kroSessionGetBufferSize(session, &size), KRO_ERR_INVALID_ROI) << a[2] << " x " << a[3];
        void* buffer = nullptr;
        EXPECT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &buffer), KRO_ERR_INVALID_ROI);
        EXPECT_EQ(kroSnap(session, &buffer), KRO_ERR_INVALID_ROI) << a[2] << " x " << a[3];
        // A buffer from the caller must not get round the check, even one that holds a whole
        // image.
        buffer = memory.data();
        EXPECT_EQ(kroSnap(session, &buffer), KRO_ERR_INVALID_ROI) << a[2] << " x " << a[3];
    }
    ASSERT_EQ(kroSessionConfigureROI(session, 0, 0, 480, 640), KRO_SUCCESS);
    void* image = nullptr;
    EXPECT_EQ(kroSnap(session, &image), KRO_SUCCESS);
}

TEST_F(RegionExports, AFitGivesARegionThatCanBeAcquiredAndAppliesNothing)
{
    // Width 101 cannot be acquired as it is. Only KRO_FIT_LARGER may go above it; 7 is no named
    // mode and must not enlarge the region either.
    for (const uint32_t mode : {KRO_FIT_LARGER, KRO_FIT_SMALLER, 7u}) {
        Area a = {5, 32, 50, 101};
        ASSERT_EQ(Fit(mode, a), KRO_SUCCESS);
        EXPECT_EQ(a[3] > 101, mode == KRO_FIT_LARGER) << a[3];
        EXPECT_EQ(Region(), kWholeImage);

        ASSERT_EQ(kroSessionConfigureROI(session, a[0], a[1], a[2], a[3]), KRO_SUCCESS);
        void* image = nullptr;
        EXPECT_EQ(kroSnap(session, &image), KRO_SUCCESS);
        EXPECT_EQ(Region(), a);
        ASSERT_EQ(kroSessionConfigureROI(session, 0, 0, 480, 640), KRO_SUCCESS);
    }
    // No region can be fitted this far out, so the result is negative and the proposal is replaced
    // by zeros.
    Area outside = {1000, 1000, 8, 8};
    EXPECT_LT(Fit(KRO_FIT_SMALLER, outside), 0);
    EXPECT_EQ(outside, Area{});
}

TEST_F(RegionExports, FittingAWindowLeavesTheSessionAsItWas)
{
    ASSERT_EQ(kroSessionConfigureROI(session, 200, 320, 100, 64), KRO_SUCCESS);
    // Taken before the fit, because the fit must leave the acquisition window in place as well as
    // the region.
    const Area window = Window();
    Area proposal = {4, 16, 50, 101};
    EXPECT_EQ(FitWindow(proposal), KRO_SUCCESS);
    EXPECT_LT(proposal[3], 101u);
    EXPECT_EQ(Window(), window);

    const Area outside = {5000, 5000, 8, 8};
    proposal = outside;
    EXPECT_LT(FitWindow(proposal), 0);
    // A window fit that fails keeps the proposal, where kroSessionFitROI writes zeros.
    EXPECT_EQ(proposal, outside);
    EXPECT_EQ(Window(), window);
    EXPECT_EQ(Region(), (Area{200, 320, 100, 64}));
}

// What a read that fails would have stored is not known, so the caller's values stay; only a fit that finds
// no region says so with zeros.
TEST_F(RegionExports, AReadThatFailsLeavesTheCallersValuesAsTheyWere)
{
    constexpr Area kCallers = {1, 2, 3, 4};
    Area a = kCallers;
    // The call under test runs while the arguments are evaluated, so a already holds whatever it
    // stored. The exchange compares that with the start values and resets them for the next call.
    const auto unwritten = [&](int32_t result, int32_t expected) {
        EXPECT_EQ(result, expected);
        return std::exchange(a, kCallers) == kCallers;
    };
    // One row more than the window has: the setter takes it, and the buffer size then fails.
    ASSERT_EQ(kroSessionConfigureROI(session, 0, 0, 481, 640), KRO_SUCCESS);
    EXPECT_TRUE(unwritten(kroSessionGetBufferSize(session, &a[0]), KRO_ERR_INVALID_ROI));

    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    constexpr int32_t kLacked = KRO_ERR_UNKNOWN_ATTRIBUTE;
    EXPECT_TRUE(unwritten(zkvorauSessionGetROIInternal(session, &a[0], &a[1], &a[2], &a[3]), kLacked));
    EXPECT_TRUE(unwritten(kroSessionGetROI(session, &a[0], &a[1], &a[2], &a[3]), kLacked));
    EXPECT_TRUE(unwritten(FitWindow(a), kLacked));
    // In Created the buffer size is refused for the state, unlike the region reads, which miss an
    // attribute.
    EXPECT_TRUE(unwritten(kroSessionGetBufferSize(session, &a[0]), KRO_ERR_NOT_INITIALIZED));
}

} // namespace
} // namespace zkvora::test
