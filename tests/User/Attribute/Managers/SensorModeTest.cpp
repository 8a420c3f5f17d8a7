#include "LiveCamera.h"
#include "User/Buffer/BufferListContainer.h"
#include "support/BoardDouble.h"
#include "support/RectPrinter.h"

namespace zkvora::test {
namespace {

using enum ExecutionState;
using SensorConfig = FPGA::Sentech::SensorConfig;

class SensorModes : public LiveCamera {
protected:
    void ExpectLines(uint32_t lines) const
    {
        for (const uint32_t id : {KRO_ATTR_MAX_IMAGE_RECT, KRO_ATTR_TAP_0_VALID_RECT, KRO_ATTR_ACQWINDOW_RECT,
                                  KRO_ATTR_USER_RECT})
            EXPECT_EQ(Get<Rect>(id), At(0, 0, 640, lines));
    }

    static uint32_t Scan() { return sim::Camera().Peek(SensorConfig::Offset) & SensorConfig::ScanMask; }
};

TEST_F(SensorModes, AConfiguredUnitGoesThereAndBackWithItsBuffers)
{
    ConfigureRing(2);
    ASSERT_EQ(GoTo(AcquisitionConfigured), KRO_SUCCESS);
    const uint32_t list = Get(KRO_ATTR_CURRENT_BUFLIST);
    const struct {
        uint32_t id, mode, lines, scan;
        double rate;
    } changes[] = {
        {KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS, 240, SensorConfig::ScanBinning, 114.0},
        {KRO_ATTR_SENSOR_BINNING, KRO_BINNING_OFF, 480, SensorConfig::ScanFull, 60.0},
        {KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_QUARTER, 120, SensorConfig::ScanQuarter, 175.0},
        {KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_HALF, 240, SensorConfig::ScanHalf, 109.0},
        {KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_OFF, 480, SensorConfig::ScanFull, 60.0},
    };
    for (const auto& change : changes) {
        ASSERT_EQ(Set(change.id, change.mode), KRO_SUCCESS);
        ExpectLines(change.lines);
        EXPECT_EQ(Scan(), change.scan);
        EXPECT_NEAR(FramePeriod(), 1000.0 / change.rate, kTick);
        EXPECT_EQ(State(), AcquisitionConfigured);
    }

    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    sim::Camera().Step();
    EXPECT_EQ(Buffer(0)[479 * 640 + 5], sim::RampPixel(5, 479, 0));
    EXPECT_TRUE(FindBufferList(list));
    GoTo(Initialized);
    EXPECT_FALSE(FindBufferList(list)) << "the unit still disposes of its list";
}

TEST_F(SensorModes, OnlyAChangeDropsTheRegion)
{
    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    Set<Rect>(KRO_ATTR_USER_RECT, At(8, 8, 64, 64));
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_OFF), KRO_SUCCESS);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), At(8, 8, 64, 64));
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS), KRO_SUCCESS);
    ExpectLines(240);
    EXPECT_EQ(State(), Initialized);
}

TEST_F(SensorModes, AModeOutOfRangeDoesNotDistortTheNextChange)
{
    for (const auto& [mode, lines] :
         {std::pair{2u, 480u}, {0u, 480u}, {1u, 240u}, {7u, 240u}, {~0u, 240u}, {0u, 480u}}) {
        EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, mode), KRO_SUCCESS);
        EXPECT_EQ(Get(KRO_ATTR_SENSOR_BINNING), mode);
        ExpectLines(lines);
    }
}

TEST_F(SensorModes, AChangeThatCannotBeConfiguredLosesNothing)
{
    Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS);
    Set<Rect>(KRO_ATTR_USER_RECT, At(8, 8, 64, 64));
    ConfigureRing(2);
    ASSERT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);

    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_OFF), KRO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_HALF), KRO_ERR_BINNING_WITH_PARTIAL_SCAN);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, 2), KRO_ERR_INVALID_BINNING);

    EXPECT_EQ(State(), BoardConfigured);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_BINNING), KRO_BINNING_LINE_PAIRS);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_PARTIAL_SCAN), KRO_PARTIAL_SCAN_OFF);
    EXPECT_EQ(Scan(), SensorConfig::ScanBinning);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_MAX_IMAGE_RECT), At(0, 0, 640, 240));
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), At(8, 8, 64, 64));
    EXPECT_EQ(Get(KRO_ATTR_NUM_BUFFERS), 2u);
}

using SensorModesOfADouble = OpenedDouble;

TEST_F(SensorModesOfADouble, AUnitThatCannotReturnAtAllDisposesOfItsList)
{
    ConfigureRing(2);
    ASSERT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);
    const uint32_t list = Get(KRO_ATTR_CURRENT_BUFLIST);
    Unit().outcomes["Initialize"] = KRO_ERR_NOT_SUPPORTED;

    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS), KRO_ERR_NOT_SUPPORTED);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_BINNING), KRO_BINNING_OFF);
    EXPECT_EQ(Get(KRO_ATTR_ROI_HEIGHT), 480u);
    Close();
    EXPECT_FALSE(FindBufferList(list));
}

} // namespace
} // namespace zkvora::test
