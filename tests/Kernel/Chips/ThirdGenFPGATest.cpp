// What the smart camera's FPGA lacks or leaves unused, on a board that has it all.

#include "Kernel/Chips/ThirdGenFPGA.h"

#include "Kernel/Chips/ThirdGenTriggerMap.h"
#include "Kernel/Units/Interrupt/UserModeInterrupt.h"
#include "Shared/Records/ThirdGenPGData.h"
#include "Shared/Registers/ThirdGenTriggerMap.h"
#include "support/DeviceDouble.h"
#include "support/KernelAcquisition.h"

#include <gmock/gmock.h>

#include <functional>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
namespace Map = Registers::ThirdGenTriggerMap;
using Source = ThirdGenTriggerSourceType;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Works on unit 1, so that an offset which is not moved into its unit shows up as a missing or
// misplaced write. Values that Set pokes do not appear in the log of writes.
class Fpga : public DeviceDouble {
protected:
    static constexpr uint32_t kUnit = 1;

    ThirdGenFPGA& Chip() { return *board.device->GetChip<ThirdGenFPGA>(); }
    void Set(uint32_t offset, uint32_t value) { bus.Poke(InUnit(kUnit, offset), value); }
    std::vector<uint32_t> Written(uint32_t offset) { return bus.WritesTo(InUnit(kUnit, offset)); }
    std::vector<uint32_t> Routed(uint32_t offset) { return bus.WritesTo(FakeBus::kTriggerMap + offset); }

    void Configure()
    {
        // Only the writes of the configuration itself are to be compared, not those that came
        // before it.
        bus.ClearLog();
        Chip().ConfigureBoard(kUnit, records.image, records.acquisition, records.configuration, status);
    }

    AcquisitionRecords records;
};

TEST_F(Fpga, ConfigurationOfAMultiTapLineScanCameraIsWrittenInOrder)
{
    AcquisitionData& camera = records.acquisition;
    camera.linescan = camera.vhaMode = camera.needZChip = camera.disableTransferStatus = true;
    camera.bitMapping = 2;
    camera.numTimeSlots = 3;
    camera.dvalMode = 1;
    camera.numCameraTaps = 8;
    camera.numCameraXZones = camera.numCameraTapsPerXZone = camera.numCameraTapsPerYZone = 2;
    camera.xZonePixelExtractor = 4;
    camera.yZonePixelExtractor = 1;
    camera.bitsPerComponent = 10;
    camera.phantomComponents = 1;
    camera.testImageType = 3;
    camera.testImageFrameBlanking = 5;
    camera.testImageLineBlanking = 6;
    camera.tapGeometry.bitsPerPixel = 30;
    camera.tapGeometry.acqWindow = Rect::Of({.width = 1001, .height = 100});
    camera.tapGeometry.quads[3] = {.rect = Rect::Of({.width = 1, .height = 1}), .tapIndex = 5};
    ConfigurationData& setup = records.configuration;
    setup.lvalHighTrue = 0;
    setup.lutType = ConfigurationData::kLutInverseBinary;
    setup.binThresholdLow = 10;
    setup.binThresholdHigh = 200;
    setup.asmGateSourceKind = 1;
    setup.trigGenRearmSource = 1;
    Configure();

    // Several values pack more than one field. 0x40202 holds the extractor 4 above the two counts
    // of 2, and 0x10A holds one phantom component above 10 bits. The test image sizes carry the
    // active size in the upper half and the blanking in the lower: 100 lines give 50, and 1001
    // pixels give 251, as 1001 / 4 is rounded up.
    std::vector<sim::RegisterWrite> expected = {
        {Arming::Offset, 0x40000000},
        {AcquisitionControl::Offset, 0x1E2},
        {BufferList::Offset, 3},
        {CameraGeneralConfig::Offset, 0x231E081D},
        {CameraTapConfigX::Offset, 0x40202},
        {CameraTapConfigY::Offset, 0x10201},
        {CameraRGBConfig::Offset, 0x10A},
        {BinarizationLowerLimit::Offset, 10},
        {BinarizationUpperLimit::Offset, 200},
        {LUTControl::Offset, 0x11},
        {TrimmerLineMask::Offset, 0x200DE},
        {TriggeringAndAcqGateControl::Offset, 0x501},
        {TestImageFrameSize::Offset, 50 << 16 | 5},
        {TestImageLineSize::Offset, 251 << 16 | 6},
        {TestImageControl::Offset, 0x32},
        {ImageMetaDataOptimizations::Offset, 0x801},
        {TriggerMode::Offset, 0},
    };
    // The table gives offsets within a unit, while the bus logs absolute ones.
    for (sim::RegisterWrite& write : expected)
        write.offset = InUnit(kUnit, write.offset);
    // The match covers the order and the number of writes as well as their values, so an added,
    // dropped or moved write fails here.
    EXPECT_THAT(bus.Writes(), ElementsAreArray(expected));
    EXPECT_EQ(status, KRO_SUCCESS);
}

// Each of these would index past one of the chip's tables, or name a tap that the registers cannot hold.
TEST_F(Fpga, ConfigurationThatTheDataPathCannotExpressIsRefusedUnwritten)
{
    const std::function<void(AcquisitionData&, ConfigurationData&)> changes[] = {
        [](AcquisitionData& a, ConfigurationData&) {
            // Tap indices start at 0, so kMaxTaps is the first one that is out of range.
            a.tapGeometry.quads[1] = {.rect = Rect::Of({.width = 1, .height = 1}), .tapIndex = kMaxTaps};
        },
        [](AcquisitionData& a, ConfigurationData&) { a.xZonePixelExtractor = 5; },
        [](AcquisitionData& a, ConfigurationData&) { a.yZonePixelExtractor = 2; },
        [](AcquisitionData& a, ConfigurationData&) { a.testImageType = 7; },
        [](AcquisitionData& a, ConfigurationData&) {
            a.testImageType = 1;
            a.numCameraXZones = 0;
        },
        [](AcquisitionData&, ConfigurationData& c) { c.trigGenRearmSourceKind = 2; },
        [](AcquisitionData&, ConfigurationData& c) { c.asmGateSourceKind = 2; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        // Each case starts from fresh records and a clear status, so that an earlier bad value
        // cannot be what causes the refusal.
        records = AcquisitionRecords();
        changes[i](records.acquisition, records.configuration);
        status = KRO_SUCCESS;
        Configure();
        EXPECT_EQ(status, KRO_ERR_INVALID_ARGUMENT) << i;
        // The whole configuration has to be checked before its first write, or a refusal would
        // leave the unit half configured.
        EXPECT_TRUE(bus.Writes().empty()) << i;
    }
}

TEST_F(Fpga, BusFifoThatDoesNotDrainEndsTheConfiguration)
{
    // The poked bit stays set however often it is read, so the wait for an empty FIFO can only run
    // out.
    Set(BusFifoStatus::Offset, BusFifoStatus::NotEmpty);
    Configure();
    EXPECT_EQ(status, KRO_ERR_BUS_FIFO_NOT_EMPTY);
    // The configuration gets as far as its first write, which in the order tested above is the one
    // to Arming.
    EXPECT_EQ(bus.Writes().size(), 1u);
}

// The interrupt is what samples 0x10, since the register shows only 0x1 by the time of the call;
// the result is the union, 0x11. The next configuration drops the remembered 0x10, and 0x1 remains
// because the register still shows it.
TEST_F(Fpga, HealthBitsStickUntilTheNextConfiguration)
{
    Set(BoardHealth::Offset, 0x10);
    Set(IntStatus::Offset, IntStatus::FrameStart);
    bus.RaiseInterrupt();
    Set(BoardHealth::Offset, 0x1);
    EXPECT_EQ(Chip().AccumulateBoardHealth(kUnit, status), 0x11u);
    Configure();
    EXPECT_EQ(Chip().AccumulateBoardHealth(kUnit, status), 0x1u);
}

TEST_F(Fpga, FpgaWithoutAProgrammerOrAnAnswerDoesNotStart)
{
    // The first chip is given no function to program it with. The second has one, but it leaves
    // NotAlive reading 0, so the chip never answers.
    ThirdGenFPGA(board.device, {}, status);
    EXPECT_EQ(std::exchange(status, 0), KRO_ERR_DEVICE_START_FAILED);
    ThirdGenFPGA(
        board.device, [&](Status&) { bus.Hold(NotAlive::Offset, 0); }, status);
    EXPECT_EQ(status, KRO_ERR_DEVICE_START_FAILED);
    // The start has to give up before it touches the Arming register.
    EXPECT_TRUE(bus.WritesTo(Arming::Offset).empty());
}

TEST_F(Fpga, CapabilitiesComeFromTheBitstream)
{
    Set(BitstreamCameraCapabilities::Offset, 0xA800'2105);
    Set(CameraGeneralConfig::Offset, 0x0318'0420);
    Set(CameraTapConfigX::Offset, 0x4'0502);
    Set(CameraTapConfigY::Offset, 0x1'0706);
    Set(LUTControl::Offset, 0x10);
    bus.Poke(LineBuilderDepth::Offset, 4096);

    // Most of the values are fields of the registers poked above: 0x4'0502 gives 4, 5, 2, then
    // 0x1'0706 gives 1, 7, 6, and 0x0318'0420 gives 3, 24, 4, 2. The line builder depth is passed
    // on as it is, and it is read from the board's registers rather than the unit's.
    const ThirdGenCapabilities found = Chip().GetCapabilities(kUnit, status);
    EXPECT_THAT(found.fixed, ElementsAre(1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1));
    EXPECT_THAT(found.values, ElementsAre(1, 0, 4, 5, 2, 1, 7, 6, 3, 24, 4, 2, 1, 1, 4096, 0, 1));
    // Finding the capabilities writes a trial 1 to the LUT control and then puts back the 0x10
    // that was there, so asking does not change the setup.
    EXPECT_THAT(Written(LUTControl::Offset), ElementsAre(1, 0x10));
}

TEST_F(Fpga, MissingVideoIsExplainedByTheStateOfTheCamerasPower)
{
    const struct {
        uint32_t filter, power, state;
        Status error;
    } cases[] = {
        {0x0000000, 0x00001, 1, KRO_ERR_POCL_FAULT},    {0x0010000, 0x00001, 2, KRO_ERR_POCL_BAD_CABLE},
        {0x1010000, 0x00000, 3, KRO_ERR_POCL_NO_VIDEO}, {0x1010000, 0x10001, 4, KRO_ERR_POCL_FUSE_BLOWN},
        {0x1010000, 0x00001, 6, KRO_ERR_POCL_NO_VIDEO}, {0x1010000, 0x00101, 7, KRO_SUCCESS},
    };
    // Until the bitstream reports power over the cable, the state is NotSupported whatever the
    // other registers hold.
    EXPECT_EQ(Chip().GetPoCLStatus(kUnit, status), PoCLState::NotSupported);
    Set(BitstreamCameraCapabilities::Offset, BitstreamCameraCapabilities::PowerOverCameraLink);
    Set(PoCLControl::Offset, PoCLControl::On);

    // States 1, 2 and 6 have the same power word, so only the filter tells them apart. States 3,
    // 4, 6 and 7 share a filter and differ in the power word.
    for (const auto& [filter, power, state, error] : cases) {
        Set(PoCLFilterStatus::Offset, filter);
        Set(PoCLStatus::Offset, power);
        EXPECT_EQ(Chip().GetPoCLStatus(kUnit, status), PoCLState{state});

        Set(DatapathStatus::Offset, DatapathStatus::DetectionDone | DatapathStatus::VideoPresent);
        EXPECT_TRUE(Chip().IsVideoPresent(kUnit, status));
        // Detection has finished without finding video. The status then carries the reason that
        // the power gives, or stays at success in state 7, where the power explains nothing.
        Set(DatapathStatus::Offset, DatapathStatus::DetectionDone);
        EXPECT_FALSE(Chip().IsVideoPresent(kUnit, status));
        EXPECT_EQ(std::exchange(status, 0), error) << state;
    }
}

TEST_F(Fpga, PatternIsLoadedNarrowOrWideAndStartedAsAsked)
{
    std::array<ThirdGenPGEntry, 2> entries = {{{0x1, 100}, {0x3, 0xFFFFFF}}};
    const auto block = MemBlock<ThirdGenPGEntry>::Wrap(entries.data(), 2, status);
    ThirdGenPGData data = {
        .staticState = 0x4, .entries = block.Reference(), .controlLines = {}, .lineDivideDownFactor = 9};

    Chip().StartPatternGeneration(kUnit, data, status);
    // Each entry toggles lines of the state before it, beginning with the static state: 0x4 ^ 0x1
    // is 0x5, and 0x5 ^ 0x3 is 0x6. In the narrow form the state is the top byte and the duration
    // the low 24 bits, so 0xFFFFFF is the longest that fits.
    EXPECT_THAT(Written(PGDataInput::Offset), ElementsAre(0x05000064, 0x06FFFFFF));
    Chip().StopPatternGeneration(kUnit, status);
    // With no trigger to wait for, the route itself makes the start: 0, then 1. Stopping takes it
    // back to 0, and releasing the route writes 0 once more.
    EXPECT_THAT(Routed(Map::StartPG::AcqUnit1_Offset), ElementsAre(0, 1, 0, 0));
    EXPECT_THAT(Written(LineDivideDownFactor::Offset), ElementsAre(9, 0));

    bus.ClearLog();
    // The first stop released the route, so a second one finds nothing to stop and must leave the
    // registers alone.
    Chip().StopPatternGeneration(kUnit, status);
    EXPECT_EQ(std::exchange(status, 0), KRO_ERR_TRIGGER_ROUTING);
    EXPECT_TRUE(bus.Writes().empty());

    // One more than 24 bits can hold. A single such duration makes the whole pattern wide: every
    // entry, even the one of 100, becomes two words, the duration and then the state.
    entries[1].duration = 0x1000000;
    data.repeat = true;
    data.startSourceType = Source::External;
    data.startPolarity = Polarity::ActiveLow;
    Chip().StartPatternGeneration(kUnit, data, status);
    EXPECT_THAT(Written(PGModeControl::Offset), ElementsAre(0xC0000004));
    EXPECT_THAT(Written(PGDataInput::Offset), ElementsAre(100, 0x05000000, 0x1000000, 0x06000000));
    EXPECT_THAT(Routed(Map::StartPG::AcqUnit1_Offset), ElementsAre(0x80000080));
}

TEST_F(Fpga, ControlLinesAreTakenAllOrNotAtAll)
{
    auto& map = *board.device->GetChip<ThirdGenTriggerMap>();
    ThirdGenPGData data;
    for (uint32_t line = 0; line < kCameraControlLines; ++line)
        data.controlLines[line] = {Source::PatternGenerator, line};
    map.DriveDest(kUnit, TriggerPinType::CameraControl, 2, Source::Timing, 0, false, status);

    Chip().ConfigureCameraControlLineSource(kUnit, true, data, status);
    EXPECT_EQ(std::exchange(status, 0), KRO_ERR_TRIGGER_ROUTING);
    // A token left behind would make the data claim a line that has been given back.
    EXPECT_THAT(data.controlLines,
                testing::Each(testing::Field(&ThirdGenPGData::ControlLine::ownerToken, 0u)));

    // The token of that drive was not kept, so the release has to be forced.
    map.RelinquishDest(kUnit, TriggerPinType::CameraControl, 2, status, true);
    Chip().ConfigureCameraControlLineSource(kUnit, true, data, status);
    data.controlLines[1].sourceNumber = 7;
    Chip().ConfigureCameraControlLineSource(kUnit, true, data, status);
    Chip().ConfigureCameraControlLineSource(kUnit, false, data, status);
    EXPECT_EQ(status, KRO_SUCCESS);
    EXPECT_THAT(Routed(Map::ControlOut0To3Start::AcqUnit1_Offset + Map::LineStride),
                ElementsAre(0xD1, 1, 0xD1, 0xD7, 1));
}

TEST_F(Fpga, LineWithAThousandUnreportedEdgesIsSwitchedOff)
{
    bus.Poke(KOLBIntStatus::Offset, 0x0808);
    for (int interrupts = 0; interrupts < 499; ++interrupts)
        Chip().CollectTriggerLineChanges();
    EXPECT_TRUE(bus.Writes().empty());
    Chip().CollectTriggerLineChanges();
    // The line is switched off through its bit in the upper byte, 0x800, the other lines being
    // left as they are.
    EXPECT_THAT(bus.WritesTo(KOLBIntEnable::Offset), ElementsAre(0x800));

    UserModeInterrupt events(status);
    Chip().ServiceTriggerLineChanges(&events);
    UserModeInterruptInfo::Line line = events.Get(true, status).GetLine(TriggerPinType::KOLB, 3);
    EXPECT_TRUE(line.storm && line.edges == 1000);

    // Reporting the changes has cleared both the count and the storm, so one more collection gives
    // just its own two edges.
    Chip().CollectTriggerLineChanges();
    Chip().ServiceTriggerLineChanges(&events);
    line = events.Get(true, status).GetLine(TriggerPinType::KOLB, 3);
    EXPECT_TRUE(!line.storm && line.edges == 2);
}

TEST_F(Fpga, FiltersAndSignallingChangeOnlyTheirOwnBits)
{
    bus.Poke(TriggerLineFiltering::Offset, 0xC1FF);
    Chip().SetTriggerLineFilter(TriggerPinType::KOLB, true, status);
    Chip().SetTriggerLineFilter(TriggerPinType::External, false, status);
    // The external lines have the low nine bits, which are cleared, and the KOLB lines have bits
    // 16 to 23, which are set. The 0xC000 between them belongs to neither and stays.
    EXPECT_EQ(bus.Peek(TriggerLineFiltering::Offset), 0xFFC000u);

    bus.Poke(TriggerResourceMuxControl::Offset, 0x3);
    Chip().SetExtTrigSignalling9511(8, true, status);
    Chip().SetExtTrigSignalling9511(0, false, status);
    EXPECT_EQ(bus.Peek(TriggerResourceMuxControl::Offset), 0x102u);
    Chip().SetExtTrigSignalling9511(9, true, status);
    EXPECT_EQ(status, KRO_ERR_INVALID_TRIGGER_LINE);
}

} // namespace
} // namespace zkvora::test
