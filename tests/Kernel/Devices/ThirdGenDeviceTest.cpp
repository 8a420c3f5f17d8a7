/*
 * Tests what the driver writes to a third-generation FPGA, using a board double that logs each
 * write and answers reads with values set by the test. A poke sets a register's content, while a
 * hold keeps its reading the same whatever is written. The tests call the kernel's entries, or the
 * device itself for the trigger mode, and compare the writes and their order with a list. Routes,
 * counters and the status live on between the calls of one test, so the order of its calls is part
 * of what it checks.
 */
#include "PlatformHost/Overrides.h"
#include "Shared/MemBlock.h"
#include "Shared/Records/AcquisitionData.h"
#include "Shared/Records/ThirdGenEncoderControlInfo.h"
#include "Shared/Records/ThirdGenPulseConfig.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "Shared/Registers/ThirdGenTriggerMap.h"
#include "support/DeviceDouble.h"

#include <Platform/Timer.h>

#include <gmock/gmock.h>

#include <map>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using testing::ElementsAre;
using testing::IsEmpty;
using Counter = UserCounterControl;
using ThirdGenDevice = DeviceDouble;

class Pulses : public DeviceDouble {
protected:
    static constexpr uint32_t kGate0 =
        FakeBus::kTriggerMap + Registers::ThirdGenTriggerMap::CounterGate::Gate0_Offset;
    static constexpr uint32_t kLine0 =
        FakeBus::kTriggerMap + Registers::ThirdGenTriggerMap::TTLOut0To8Start::Offset;
    static constexpr uint32_t kCounter0Output = 0x10;

    // Each call has a status of its own, so a refusal that a test expects does not stop the calls
    // after it.
    Status Control(bool start, uint32_t counter, uint32_t acqUnit = 0)
    {
        Status outcome = 0;
        Kernel::ThirdGenControlPulse(device, start, acqUnit, counter, pulse, outcome);
        return outcome;
    }

    // Shared by a test's starts and stops, which alter it in between. The output number is left at
    // its default, which is the line behind kLine0.
    ThirdGenPulseConfig pulse{
        .delay = 100, .width = 200, .outputType = TriggerPinType::External, .clearOnStop = true};
};

TEST_F(Pulses, SoftwareStartedPulseIsRoutedKickedAndReleased)
{
    pulse.train = true;
    // A scaled encoder belongs to an acquisition unit: started for unit 1, the counter must take
    // ClockEncoder1.
    pulse.timebase = CounterClock::ScaledEncoder;
    EXPECT_EQ(Control(true, 0, 1), KRO_SUCCESS);
    EXPECT_EQ(Control(false, 0, 1), KRO_SUCCESS);

    constexpr uint32_t clock = Counter::ClockEncoder1;
    // The first three writes are the start: the counter is stopped before it is set up, and is
    // started only then. The stop adds the last one. The clock bits stay in each write after the
    // first.
    EXPECT_THAT(bus.WritesTo(Counter::C0_Offset),
                ElementsAre(Counter::Stop, clock | Counter::Train | Counter::Once, clock | Counter::Start,
                            clock | Counter::Stop));
    EXPECT_EQ(bus.Peek(UserCounterDelay::C0_Offset), 100u);
    EXPECT_EQ(bus.Peek(UserCounterWidth::C0_Offset), 200u);
    // The gate sees a single 1, which is the kick by software, and ends at 0. The output line
    // likewise goes back to 0.
    EXPECT_THAT(bus.WritesTo(kGate0), ElementsAre(0, 1, 0, 0));
    EXPECT_THAT(bus.WritesTo(kLine0), ElementsAre(kCounter0Output, 0));
}

TEST_F(Pulses, RefusedStartLeavesTheOwnersLineAndFreesItsOwnGate)
{
    ASSERT_EQ(Control(true, 0), KRO_SUCCESS);
    EXPECT_EQ(Control(true, 1), KRO_ERR_TRIGGER_ROUTING);
    // One write only: the refused start has neither taken the line over nor cleared it while
    // counter 0 is using it.
    EXPECT_THAT(bus.WritesTo(kLine0), ElementsAre(kCounter0Output));

    // The same counter tries again on a free line. This works only if the refused attempt gave its
    // gate back.
    pulse.outputNumber = 1;
    EXPECT_EQ(Control(true, 1), KRO_SUCCESS);
    // Counter 6 is one past C5, the last that these tests use.
    EXPECT_EQ(Control(true, 6), KRO_ERR_INVALID_TRIGGER_LINE);
}

TEST_F(Pulses, StopFreesTheGateEvenWhenTheOutputIsGone)
{
    ASSERT_EQ(Control(true, 0), KRO_SUCCESS);
    // Takes the output away without the pulse knowing, so the stop finds a route that is no longer
    // its own.
    Kernel::ThirdGenRelinquishTriggerNoClear(device, 0, pulse.outputType, pulse.outputNumber, status);
    EXPECT_EQ(Control(false, 0), KRO_ERR_TRIGGER_ROUTING);
    // Starting again needs the gate, so success shows that the failed stop still freed it.
    EXPECT_EQ(Control(true, 0), KRO_SUCCESS);
}

TEST_F(Pulses, DutyCycleChangesAtOnceWhereTheBitstreamCan)
{
    Kernel::ThirdGenSetPulseDutyCycle(device, 0, 5, 1, 2, status);
    EXPECT_THAT(bus.WritesTo(Counter::C5_Offset), IsEmpty());

    // Drops whatever the first call wrote to the other registers, since the whole log is compared
    // below.
    bus.ClearLog();
    bus.Poke(BitstreamCameraCapabilities::Offset, BitstreamCameraCapabilities::PulseUpdate);
    // The control register reads as a counter clocked by encoder 0, and these bits have to survive
    // both writes.
    bus.Hold(Counter::C5_Offset, Counter::ClockEncoder0);
    Kernel::ThirdGenSetPulseDutyCycle(device, 0, 5, 3, 4, status);
    // Delay and width are written between BeginUpdate and EndUpdate, so a running counter does not
    // go through a cycle with one new value and one old.
    EXPECT_EQ(bus.Writes(), (std::vector<sim::RegisterWrite>{
                                {Counter::C5_Offset, Counter::ClockEncoder0 | Counter::BeginUpdate},
                                {UserCounterDelay::C5_Offset, 3},
                                {UserCounterWidth::C5_Offset, 4},
                                {Counter::C5_Offset, Counter::ClockEncoder0 | Counter::EndUpdate}}));
}

TEST_F(ThirdGenDevice, EncoderCommandChangesOnlyItsOwnBits)
{
    using Q = QuadratureControl;
    using enum EncoderOperation;
    // The bit 0x80 belongs to none of the commands and has to come through every write to this
    // register. The 1 in the filter register below plays the same part.
    constexpr uint32_t before = Q::Disable | Q::InvertPhaseA | 0x80;
    constexpr uint32_t filter = TriggerLineFiltering::Offset;
    constexpr uint32_t filtered = TriggerLineFiltering::EncoderPhases | 1;
    constexpr uint32_t scale = InUnit(1, QuadratureScaleValue::Offset);
    constexpr uint32_t cleared = before | Q::ClearScaler_AcqUnitx[1];
    // Each command with the writes it may cause. Configuring the counter rebuilds the other bits,
    // so Disable and InvertPhaseA go, while the update commands touch their own bit. Operation 10
    // is unknown and writes nothing.
    const std::pair<EncoderOperation, std::vector<sim::RegisterWrite>> cases[] = {
        {ConfigureCounter,
         {{filter, filtered}, {Q::Offset, 0x80 | Q::ResetPosition | Q::InvertPhaseB | Q::AlternateCounting}}},
        {ConfigureScaler, {{scale, 7}, {Q::Offset, cleared}}},
        {UpdatePhaseAPolarity, {{Q::Offset, before & ~Q::InvertPhaseA}}},
        {UpdatePhaseBPolarity, {{Q::Offset, before | Q::InvertPhaseB}}},
        {UpdateFilter, {{filter, filtered}}},
        {UpdateDivideFactor, {{scale, 7}, {Q::Offset, cleared}}},
        {UpdateCountingMode, {{Q::Offset, before | Q::AlternateCounting}}},
        {ResetPosition, {{Q::Offset, before | Q::ResetPosition}}},
        {ResetScaleCycle, {{Q::Offset, cleared}}},
        {EncoderOperation{10}, {}},
        {GetPosition, {}},
    };
    // Held and not poked, so every case starts from the same reading, whatever the case before it
    // wrote.
    bus.Hold(Q::Offset, before);
    bus.Hold(filter, 1);
    bus.Poke(QuadratureCounterValueLow::Offset, 0x89ABCDEF);
    bus.Poke(QuadratureCounterValueHigh::Offset, 0x01234567);
    ThirdGenEncoderControlInfo info{.phaseBPolarity = Polarity::ActiveLow,
                                    .filter = true,
                                    .divideFactor = 7,
                                    .countingMode = 1,
                                    .acqUnit = 1};
    for (const auto& [operation, writes] : cases) {
        bus.ClearLog();
        info.operation = operation;
        Kernel::ThirdGenEncoderControl(device, info, status);
        EXPECT_EQ(bus.Writes(), writes) << static_cast<uint32_t>(operation);
    }
    // Put together from two 32-bit registers, 0x01234567 above 0x89ABCDEF. The position was filled
    // in by the last case.
    EXPECT_EQ(info.position, 0x0123456789ABCDEFu);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(ThirdGenDevice, TriggerModeFollowsTheTriggers)
{
    TriggerConfiguration triggers[] = {{.action = TriggerAction::StartOfAcquisition},
                                       {.action = TriggerAction::EndOfAcquisition, .postTriggerBuffers = 10},
                                       {.action = TriggerAction::Buffer}};
    const auto block = MemBlock<TriggerConfiguration>::Wrap(triggers, 3, status);
    AcquisitionData acquisition;
    // No triggers are attached yet, which gives the mode 0 that starts the list below.
    board.device->SetThirdGenTriggerMode(1, acquisition, status);
    acquisition.triggerConfigs = block.Reference();
    board.device->SetThirdGenTriggerMode(1, acquisition, status);
    // In this mode the buffer trigger's bit is left out, while the triggers for the start and the
    // end of the acquisition stay.
    acquisition.vhaMode = true;
    board.device->SetThirdGenTriggerMode(1, acquisition, status);

    constexpr uint32_t both = TriggerMode::StartOfAcquisition | TriggerMode::EndOfAcquisition;
    EXPECT_THAT(bus.WritesTo(InUnit(1, TriggerMode::Offset)),
                ElementsAre(0, both | TriggerMode::Buffer, both));
    // The buffers wanted after the end trigger go to a register of their own, again the one of
    // unit 1.
    EXPECT_EQ(bus.Peek(InUnit(1, StopFrames::Offset)), 10u);

    // The block refers to this array and holds no copy, so the device sees the edit without a new
    // reference.
    triggers[0].action = TriggerAction{5};
    board.device->SetThirdGenTriggerMode(1, acquisition, status);
    EXPECT_EQ(status, KRO_ERR_INVALID_TRIGGER_ACTION);
}

TEST_F(ThirdGenDevice, TriggerStateShowsTheLinesOfOneKind)
{
    // The high bits are set on purpose, to show that they are cut off. Nine external lines remain
    // of 0xFFFFFF01, which gives 0x101, and eight of 0xFFFFFF82, which gives 0x82.
    bus.Poke(TriggerInputStatus::Offset, 0xFFFFFF01);
    bus.Poke(KOLBInputStatus::Offset, 0xFFFFFF82);
    // The lower half ends in the bits 011, read as 3 for the inputs, and the upper half in 101,
    // read as 5 for the outputs.
    bus.Poke(IsoStatus::Offset, 0xFFFDFFFB);
    EXPECT_EQ(Kernel::Entries::GetExtTrigState{}(device, status), 0x101u);
    EXPECT_EQ(Kernel::Entries::GetKOLBState{}(device, status), 0x82u);
    EXPECT_EQ(Kernel::GetTrigState(device, TriggerPinType::IsolatedInput, status), 3u);
    EXPECT_EQ(Kernel::GetTrigState(device, TriggerPinType::IsolatedOutput, status), 5u);
    EXPECT_EQ(Kernel::GetTrigState(device, TriggerPinType::CameraControl, status), 0u);
}

TEST_F(ThirdGenDevice, RunWithoutVideoStartsNothingIfAskedToCheck)
{
    // Detection is over and has found no video.
    bus.Poke(DatapathStatus::Offset, DatapathStatus::DetectionDone);
    Kernel::Run(device, 0, true, status);
    // The error is cleared here because the second Run would not be carried out with it in the
    // status.
    EXPECT_EQ(std::exchange(status, 0), KRO_ERR_NO_VIDEO);
    EXPECT_THAT(bus.WritesTo(Arming::Offset), IsEmpty());

    Kernel::Run(device, 0, false, status);
    EXPECT_THAT(bus.WritesTo(Arming::Offset), ElementsAre(Arming::Start));
}

// The FPGA does not say when its reset is over, so the unit has the whole of the reset's time before its
// datapath is switched off.
TEST_F(ThirdGenDevice, StopResetsOnlyAUnitThatIsStillArmed)
{
    constexpr uint64_t kResetMicroseconds = 1'000'000;
    // The frozen clock moves only when the driver sleeps: each write is stamped with the time waited so far.
    host::OverrideClock(0);
    std::map<uint32_t, uint64_t> writtenAt;
    bus.onWrite = [&](sim::RegisterWrite write) {
        // A later write to the same register replaces the stamp, so the map holds the time of the
        // last one.
        writtenAt[write.offset] = tTimerTimebaseEfficient{}.getCounterValue(nullptr);
    };
    // Unit 1 reads as busy throughout, even after its reset, while unit 0 is idle.
    bus.Hold(InUnit(1, Arming::Offset), Arming::Busy);
    Kernel::Stop(device, 0, status);
    Kernel::Stop(device, 1, status);
    // The callback refers to the local map and must not outlive it.
    bus.onWrite = nullptr;
    EXPECT_THAT(bus.WritesTo(InUnit(0, Arming::Offset)), IsEmpty());
    EXPECT_THAT(bus.WritesTo(InUnit(1, Arming::Offset)), ElementsAre(Arming::Reset));
    EXPECT_EQ(status, KRO_SUCCESS);

    // The idle unit does not wait out a reset it never had. The lookup throws if the datapath was
    // never written, so a missing write fails as well.
    EXPECT_LT(writtenAt.at(InUnit(0, DatapathControl::Offset)), kResetMicroseconds);
    EXPECT_GE(writtenAt.at(InUnit(1, DatapathControl::Offset)) - writtenAt.at(InUnit(1, Arming::Offset)),
              kResetMicroseconds);
}

TEST_F(ThirdGenDevice, UnitEntriesReachTheirUnitsRegisters)
{
    Kernel::ThirdGenControlPoCL(device, 1, false, status);
    Kernel::Entries::EnableDisableThirdGenCameraControlLineDriver{}(device, 1, false, status);
    EXPECT_EQ(bus.Writes(),
              (std::vector<sim::RegisterWrite>{{InUnit(1, PoCLControl::Offset), 0},
                                               {InUnit(1, KOLBAndControlLineOutputEnable::Offset),
                                                KOLBAndControlLineOutputEnable::ControlLineDrivers.off}}));

    bus.Poke(InUnit(1, PGMissedGateCount::Offset), 9);
    EXPECT_EQ(Kernel::Entries::GetMissedLineTriggerCount{}(device, 1, status), 9u);
    // The health bits add up from call to call: after 1 has been seen, a reading of 4 gives 1 | 4
    // = 5.
    for (const auto& [seen, sticky] : {std::pair{1u, 1u}, {4u, 5u}}) {
        bus.Poke(InUnit(1, BoardHealth::Offset), seen);
        EXPECT_EQ(Kernel::Entries::GetBoardHealthMonitor{}(device, 1, status), sticky);
    }
}

} // namespace
} // namespace zkvora::test
