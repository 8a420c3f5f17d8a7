/*
 * Switches a simulated sensor between binning and partial scan modes and checks that rectangles,
 * maximum frame rate, scan bits, unit state and buffers stay consistent. One table of steps drives
 * both an Initialized unit and one with its acquisition configured, each test reading the columns
 * it needs. The remaining tests cover changes that must be undone, modes that are stored first and
 * rejected at validation, and images too large for the mode.
 */
#include "CameraFixture.h"
#include "User/Buffer/BufferListContainer.h"

namespace zkvora::test {
namespace {

using enum ExecutionState;
using Registers::ThirdGenFPGA::Sentech::SensorConfig;

class SensorModes : public CameraFixture {
protected:
    // The width stays 640 because these modes reduce only the number of lines. The user rectangle
    // is included, so a narrower region must be gone after a change of mode.
    void ExpectLines(uint32_t lines) const
    {
        for (const AttributeId id : {KRO_ATTR_MAX_IMAGE_RECT, KRO_ATTR_TAP_0_VALID_RECT,
                                     KRO_ATTR_ACQWINDOW_RECT, KRO_ATTR_USER_RECT})
            EXPECT_EQ(Get<Rect>(id), Rect::Of({.width = 640, .height = lines})) << std::hex << id;
    }

    static uint32_t ScanBits() { return sim::Camera().Peek(SensorConfig::Offset) & SensorConfig::ScanMask; }
};

// The order matters: each step starts from the mode the last one left. Binning is off again before
// partial scan begins, since the two exclude each other, and the last row restores all 480 lines.
const struct {
    AttributeId id;
    uint32_t mode;
    uint32_t lines;
    double maxFrameRate;
    uint32_t scanBits;
} kThereAndBack[] = {
    {KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS, 240, 114, SensorConfig::ScanBinning},
    {KRO_ATTR_SENSOR_BINNING, KRO_BINNING_OFF, 480, 60, SensorConfig::ScanFull},
    {KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_QUARTER, 120, 175, SensorConfig::ScanQuarter},
    {KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_HALF, 240, 109, SensorConfig::ScanHalf},
    {KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_OFF, 480, 60, SensorConfig::ScanFull},
};

TEST_F(SensorModes, TheRectanglesFollowThereAndBack)
{
    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    Set(KRO_ATTR_SENSOR_GAIN, 77);
    Set(KRO_ATTR_ROI_WIDTH, 64);
    // Binning is already off, so this write changes nothing and the 64 pixel region must survive
    // it.
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_OFF), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ROI_WIDTH), 64u) << "only a change drops the region";

    for (const auto& step : kThereAndBack) {
        EXPECT_EQ(Set(step.id, step.mode), KRO_SUCCESS);
        ExpectLines(step.lines);
        EXPECT_EQ(Get<double>(KRO_ATTR_MAX_FRAME_RATE), step.maxFrameRate);
        EXPECT_EQ(State(), Initialized);
    }
    // A mode change resets the rectangles but not unrelated settings such as the gain.
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 77u);
}

TEST_F(SensorModes, AConfiguredUnitKeepsItsStateAndItsBufferList)
{
    ConfigureRing(2);
    ASSERT_EQ(GoTo(AcquisitionConfigured), KRO_SUCCESS);
    const uint32_t list = Get(KRO_ATTR_CURRENT_BUFLIST);
    for (const auto& step : kThereAndBack) {
        EXPECT_EQ(Set(step.id, step.mode), KRO_SUCCESS);
        ExpectLines(step.lines);
        EXPECT_EQ(ScanBits(), step.scanBits);
        EXPECT_EQ(State(), AcquisitionConfigured);
        // The same identifier after each step shows that the list was kept, not replaced by a new
        // one.
        EXPECT_EQ(Get(KRO_ATTR_CURRENT_BUFLIST), list);
    }

    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    WithoutBoard([] { sim::Camera().Step(); });
    // Pixel 5 of the last line, at index 306565, is filled only if the unit really returned to
    // full frames.
    EXPECT_EQ(Buffer(0)[479 * 640 + 5], sim::RampPixel(5, 479, 0));
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS), KRO_ERR_ACQUIRING);
    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    EXPECT_FALSE(FindBufferList(list)) << "the unit still had the duty to dispose of it";
}

TEST_F(SensorModes, AChangeThatAConfiguredUnitCannotMakeIsUndone)
{
    Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS);
    Set(KRO_ATTR_ROI_WIDTH, 64);
    ConfigureRing(2);
    ASSERT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);

    // A configured unit refuses an unknown mode at once, whereas an unconfigured one stores it.
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, 2), KRO_ERR_INVALID_BINNING);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_HALF), KRO_ERR_BINNING_WITH_PARTIAL_SCAN);
    // The change would drop the region and ask for 640 x 480 pixels, but the ring was configured
    // for 64 x 240.
    EXPECT_TRUE(IsError(Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_OFF))) << "the buffers are too small";

    EXPECT_EQ(State(), BoardConfigured);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_BINNING), KRO_BINNING_LINE_PAIRS);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_PARTIAL_SCAN), KRO_PARTIAL_SCAN_OFF);
    EXPECT_EQ(ScanBits(), SensorConfig::ScanBinning);
    // Undoing the change must bring back the narrow region too, not just the mode and its line
    // count.
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), Rect::Of({.width = 64, .height = 240}));
    EXPECT_EQ(Get(KRO_ATTR_NUM_BUFFERS), 2u);
}

TEST_F(SensorModes, AModeOutOfRangeIsReportedLaterAndScalesNothing)
{
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, 2), KRO_SUCCESS);
    // The bad mode surfaces here as a window error, not as the binning error a configured unit
    // gives.
    EXPECT_EQ(GoTo(Validated), KRO_ERR_INVALID_WINDOW);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_OFF), KRO_SUCCESS);
    ExpectLines(480);

    // Quarter leaves 120 lines, and Half must still arrive at 240 although two unknown modes came
    // in between.
    for (const uint32_t mode : {KRO_PARTIAL_SCAN_QUARTER, 9u, 8u, KRO_PARTIAL_SCAN_HALF})
        EXPECT_EQ(Set(KRO_ATTR_SENSOR_PARTIAL_SCAN, mode), KRO_SUCCESS);
    ExpectLines(240);
}

TEST_F(SensorModes, TheMaximumImageMustFitTheMode)
{
    Set(KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_QUARTER);
    // Quarter scan allows 640 x 120 from the origin. The first image has one line too many, the
    // second one column too many, and the third is small but does not start at the left edge.
    for (const Rect& image :
         {Rect::Of({.width = 640, .height = 121}), Rect::Of({.width = 641, .height = 120}),
          Rect::Of({.left = 1, .width = 8, .height = 8})}) {
        GoTo(Preinitialized);
        ASSERT_EQ(Set<Rect>(KRO_ATTR_MAX_IMAGE_RECT, image), KRO_SUCCESS);
        // Validating this attribute alone keeps a failure of some other attribute from supplying
        // the expected error.
        EXPECT_EQ(StatusOf([&](Status& s) {
                      Unit().GetAttribute(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO)->Validate(s);
                  }),
                  KRO_ERR_INVALID_WINDOW);
    }
}

} // namespace
} // namespace zkvora::test
