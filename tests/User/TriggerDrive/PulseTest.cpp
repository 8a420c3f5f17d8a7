/*
 * Takes pulses from the conversion of seconds to ticks, through creation and start, to the routes
 * and counter registers that they occupy, and to their end by stop, removal or close. Creation
 * checks what holds for any board, and Start what this unit offers. A running pulse holds a
 * counter, a gate and an output line, so the tests read the routes back to see that each is given
 * out once and returned. The last test makes two open units share one id, to see that a stop waits
 * for the right one.
 */
#include "PlatformHost/Overrides.h"
#include "User/Board/PublicId.h"
#include "User/TriggerDrive/PulseList.h"
#include "User/TriggerDrive/TriggerDriveList.h"
#include "support/Eventually.h"
#include "support/OpenedFrameGrabber.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using namespace RouteSource;
using namespace ThirdGenTimingSignals;
using Registers::ThirdGenTriggerMap::CounterGate;

class Pulses : public OpenedFrameGrabber {
protected:
    // CreatePulse answers 0 for a config that it refuses, and the status is dropped here, so pass
    // configs that creation accepts.
    static PulseRef Make(const PulseConfig& config)
    {
        Status status = 0;
        return FindPulse(CreatePulse(config, status));
    }

    static PulseRef OnLine(uint32_t line) { return Make({.delay = 10, .width = 20, .outputNumber = line}); }

    Status Start(const PulseRef& pulse)
    {
        return StatusOf([&](Status& status) { pulse->Start(Unit(), status); });
    }
};

// A tick count has to fit in 32 bits, at most 4'294'967'295. At 50 MHz, 85 s is 4'250'000'000 and
// fits, while 85.9 s is 4'295'000'000 and does not, so it becomes 8'590'000 ticks of 100 kHz.
// 50'000 s is too long even there. A width of 1.1e-8 s is 0.55 ticks and gives 1, not 0. With two
// negative values, the delay is reported.
TEST(PulseRate, PicksTheFinestClockThatFits)
{
    const struct {
        double delay, width;
        Status outcome;
        std::array<uint32_t, 3> ticksAndTimebase;
    } cases[] = {
        {1.0, 0.5, KRO_SUCCESS, {50'000'000, 25'000'000, KRO_PULSE_TIMEBASE_50MHZ}},
        {85.0, 1.1e-8, KRO_SUCCESS, {4'250'000'000, 1, KRO_PULSE_TIMEBASE_50MHZ}},
        {0.0, 85.9, KRO_SUCCESS, {0, 8'590'000, KRO_PULSE_TIMEBASE_100KHZ}},
        {50'000.0, 0.0, KRO_ERR_PULSE_TOO_LONG, {0, 0, KRO_PULSE_TIMEBASE_100KHZ}},
        {NAN, 0.0, KRO_ERR_INVALID_PULSE_DELAY, {}},
        {0.0, NAN, KRO_ERR_INVALID_PULSE_WIDTH, {}},
        {-1.0, -1.0, KRO_ERR_INVALID_PULSE_DELAY, {}},
        {1.0, -1.0, KRO_ERR_INVALID_PULSE_WIDTH, {}},
    };
    for (const auto& c : cases) {
        // Zeroed for each case, so a refusal that must write nothing shows as an untouched array.
        std::array<uint32_t, 3> out{};
        EXPECT_EQ(
            StatusOf([&](Status& s) { PulseRateToTicks(c.delay, c.width, &out[0], &out[1], &out[2], s); }),
            c.outcome);
        EXPECT_EQ(out, c.ticksAndTimebase) << &c - cases;
    }
}

TEST_F(Pulses, AreCheckedAtCreationAndAgainstTheBoardAtTheirStart)
{
    // All of these also have a width of 0, which is an error by itself, so the list shows the
    // order of the checks too: the output comes before the mode, and the width after the others.
    const std::pair<PulseConfig, Status> refused[] = {
        {{.timebase = 5}, KRO_ERR_INVALID_TIMEBASE},
        {{.signalType = KRO_SIGNAL_ISO_OUT}, KRO_ERR_INVALID_SIGNAL},
        {{.signalIdentifier = KRO_INTERNAL_BUFFER_COMPLETE}, KRO_ERR_INVALID_SIGNAL},
        {{.outputType = KRO_SIGNAL_ISO_IN, .mode = 4}, KRO_ERR_INVALID_PULSE_OUTPUT},
        {{.mode = 4}, KRO_ERR_INVALID_PULSE_MODE},
        {{}, KRO_ERR_INVALID_PULSE_WIDTH},
    };
    for (const auto& [config, error] : refused) {
        Status status = 0;
        EXPECT_EQ(CreatePulse(config, status), 0u);
        EXPECT_EQ(status, error);
    }
    // These three pass creation, since it takes a board to tell that the timebase or the line is
    // not there.
    EXPECT_EQ(Start(Make({.timebase = KRO_PULSE_TIMEBASE_100KHZ, .width = 1})), KRO_ERR_INVALID_TIMEBASE);
    EXPECT_EQ(Start(Make({.width = 1, .signalType = KRO_SIGNAL_KOLB, .signalIdentifier = 7})),
              KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(Start(OnLine(9)), KRO_ERR_INVALID_TRIGGER_LINE);
}

TEST_F(Pulses, AreGatedByLinesAndByTheUnitsTiming)
{
    const struct {
        KRO_SIGNAL_TYPE type;
        uint32_t identifier, route;
    } gates[] = {
        {KRO_SIGNAL_EXTERNAL, 3, kExternal0 + 3},
        {KRO_SIGNAL_KOLB, 6, kKOLB0 + 6},
        {KRO_SIGNAL_ISO_IN, 1, kIsoIn0 + 1},
        {KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_DONE, AcquisitionInProgress | kInverted},
        {KRO_SIGNAL_INTERNAL, KRO_INTERNAL_FRAME_START, FrameInProgress},
        {KRO_SIGNAL_INTERNAL, KRO_INTERNAL_FRAME_DONE, FrameInProgress | kInverted},
        {KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_RUNNING, AcquisitionInProgress},
        {KRO_SIGNAL_INTERNAL, KRO_INTERNAL_LINE_VALID, LineValid},
        {KRO_SIGNAL_INTERNAL, KRO_INTERNAL_FRAME_VALID, FrameValid},
    };
    for (const auto& gate : gates) {
        for (const Polarity polarity : {Polarity::ActiveHigh, Polarity::ActiveLow}) {
            // Applied to the gate by exclusive or, because the "done" signals are already the
            // inverse of "in progress": for ActiveLow the two inversions cancel out.
            const uint32_t flip = polarity == Polarity::ActiveLow ? kInverted : 0;
            const PulseRef pulse = Make({.width = 1,
                                         .signalType = gate.type,
                                         .signalIdentifier = gate.identifier,
                                         .signalPolarity = polarity,
                                         .outputPolarity = polarity});
            EXPECT_EQ(Start(pulse), KRO_SUCCESS);
            EXPECT_EQ(RouteOf(CounterGate::Gate0_Offset), gate.route ^ flip) << &gate - gates;
            EXPECT_EQ(RouteOfExternal(0), kUserCounter0 | flip);
            // Gives the counter back, so that the next pulse gets counter 0 again, where the
            // routes are read.
            EXPECT_TRUE(pulse->StopAll());
        }
    }
}

TEST_F(Pulses, ARefusedSecondPulseLeavesTheFirstRunning)
{
    const PulseRef first = OnLine(1);
    ASSERT_EQ(Start(first), KRO_SUCCESS);
    // Starting a pulse that already runs on the unit succeeds and takes no second counter.
    ASSERT_EQ(Start(first), KRO_SUCCESS);
    // From here the log holds just what the refused pulse and the refused drive write.
    bus.ClearLog();

    const PulseRef second = OnLine(1);
    EXPECT_EQ(Start(second), KRO_ERR_TRIGGER_ROUTING);
    EXPECT_FALSE(second->StopAll());
    EXPECT_EQ(
        StatusOf([&](Status& s) {
            Board().GetTriggerDriveList().Drive({0, TriggerPinType::External, 1, KRO_DRIVE_ASSERTED}, s);
        }),
        KRO_ERR_TRIGGER_ROUTING);
    EXPECT_EQ(RouteOfExternal(1), kUserCounter0);
    EXPECT_TRUE(bus.WritesTo(UserCounterControl::C0_Offset).empty());

    EXPECT_EQ(Start(OnLine(2)), KRO_SUCCESS);
    // Had the refused pulse kept the counter reserved for it, this one would have got the next
    // after it.
    EXPECT_EQ(RouteOfExternal(2), kUserCounter0 + 1) << "the refused pulse gave its counter back";
}

TEST_F(Pulses, ANewDutyCycleAppliesAtOnceAndToLaterStarts)
{
    const PulseRef pulse = OnLine(0);
    Status status = 0;
    pulse->Start(Unit(), status);
    const uint32_t before = bus.Peek(UserCounterWidth::C0_Offset);
    // The width goes from 20 to 120. The register is compared with its earlier value, so the test
    // needs no knowledge of how ticks are encoded there.
    pulse->SetDutyCycle(Unit(), 10, 120, status);
    EXPECT_EQ(bus.Peek(UserCounterWidth::C0_Offset), before + 100);

    pulse->StopAll();
    EXPECT_EQ(RouteOfExternal(0), 0u);
    pulse->Start(Unit(), status);
    EXPECT_EQ(bus.Peek(UserCounterWidth::C0_Offset), before + 100);

    // With this attribute set, a stop leaves the line connected to the counter instead of clearing
    // its route.
    Board().GetAttributeMap().SetValue<uint32_t>(KRO_ATTR_PRESERVE_PULSE_GEN_IO_STATE, 1, status);
    pulse->StopAll();
    EXPECT_EQ(RouteOfExternal(0), kUserCounter0);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Pulses, StopWithTheirUnitAndNeverRunOnceRemoved)
{
    const PulseRef kept = OnLine(0), marked = OnLine(1), removed = OnLine(2);
    marked->SetDisposeWithUnit();
    for (const PulseRef& pulse : {kept, marked, removed})
        ASSERT_EQ(Start(pulse), KRO_SUCCESS);

    // The test still holds a reference, so the object lives on, but removal has stopped it and no
    // later start may revive it.
    RemovePulse(*removed);
    EXPECT_EQ(RouteOfExternal(2), 0u);
    EXPECT_EQ(Start(removed), KRO_ERR_INVALID_PULSE);

    // Runs against the close, and either may be the one that stops the pulse, so the result of
    // this call is not checked.
    const std::jthread racingStop([&] { kept->StopAll(); });
    Close();
    EXPECT_FALSE(kept->StopAll());
    EXPECT_EQ(FindPulse(kept->GetPublicId()), kept);
    EXPECT_FALSE(FindPulse(marked->GetPublicId()));
}

/// Opens a board whose ids are those of `twin`'s, as a board made after the serials have come round once has.
/// The registry finds the older one by those ids.
BoardRef OpenTwinOf(const VORABoard& twin, VORADeviceHandle device, Status& status)
{
    const uint32_t serial = twin.GetPublicId().GetSerial();
    // Making a PublicId uses up a serial; this is the one that the next id would get.
    const uint32_t next = PublicId().GetSerial() + 1;
    // The mask turns the difference into a distance forward around the ring, also when `serial`
    // lies behind: from 8 to 5 it is kMaxSerial - 2. Nothing else may make an id before the Open
    // below.
    for (uint32_t skipped = (serial - next) & PublicId::kMaxSerial; skipped != 0; --skipped)
        PublicId();
    return BoardDouble::Open(status, BoardDouble::FrameGrabberInfo(), device);
}

// Before, a stop that found another open of the unit under the id of the one that ran the pulse looked again
// at once, so on the camera it starved the thread that was to close the pulse's own open.
TEST_F(Pulses, AStopWaitsSleepingForItsOwnOpenWhateverOpenTheIdFinds)
{
    Status status = 0;
    FakeBoard second(fake.serialNumber + 1);
    second.Insert();
    BoardRef twin = OpenTwinOf(Board(), FindDevice(second.serialNumber, GetDeviceMode::Take, status), status);
    ASSERT_EQ(status, KRO_SUCCESS);
    // The premise: a lookup by this id finds the older unit, while the pulse is about to run on
    // the twin.
    ASSERT_EQ(twin.GetAcqUnit().GetInterfaceId(), Unit().GetInterfaceId());
    const PulseRef pulse = OnLine(0);
    pulse->Start(twin.GetAcqUnit(), status);
    ASSERT_EQ(status, KRO_SUCCESS);

    std::atomic<std::thread::id> stopper;
    std::atomic<bool> slept = false;
    // A default thread id equals that of no thread, so sleeps before `stopper` is set do not
    // count. Once true, `slept` stays true.
    host::WatchSleeps([&](uint32_t) { slept = slept || std::this_thread::get_id() == stopper.load(); });
    bool ran = false;
    std::jthread stop([&] {
        stopper = std::this_thread::get_id();
        ran = pulse->StopAll();
    });
    // The twin must stay open until the stop has slept, or the stop might find the way free and
    // prove nothing.
    WithoutBoard([&] { EXPECT_TRUE(Eventually([&] { return slept.load(); }, std::chrono::seconds(10))); });

    twin->CloseAcqUnit(0, true, status);
    twin.Reset();
    WithoutBoard([&] { stop.join(); });
    // The watcher refers to locals of this test, so it is withdrawn before they go.
    host::WatchSleeps(nullptr);
    // A plain bool is enough, as the join orders its write before this read.
    EXPECT_TRUE(ran);
    second.Remove();
}

} // namespace
} // namespace zkvora::test
