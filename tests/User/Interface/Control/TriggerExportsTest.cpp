/*
 * Checks the exports for triggers, signal lines, the encoder, line-scan rows and pulses by calling
 * them and then looking at the effect: levels, frames and registers of a simulated camera, or the
 * routes of a frame grabber. CameraLines supplies helpers that read a trigger back, sample an
 * input and count frames after an input change. The refusal tests pass several wrong arguments at
 * once, so that the status shows which check comes first. After a refused change the tests often
 * read the old setting again, since a refusal must leave it as it was.
 */
#include "support/OpenCamera.h"
#include "support/OpenedFrameGrabber.h"
#include "support/Paths.h"

#include <zkvora/host.h>

#include <functional>
#include <tuple>

namespace zkvora::test {
namespace {

using namespace RouteSource;
using namespace Registers::ThirdGenFPGA;
using namespace Registers::ThirdGenTriggerMap;

constexpr uint32_t kHigh = KRO_POLARITY_ACTIVE_HIGH;
constexpr uint32_t kLow = KRO_POLARITY_ACTIVE_LOW;
constexpr uint32_t kBuffer = KRO_TRIGGER_ACTION_BUFFER;
// Sixty seconds, as trigger time-outs are in milliseconds.
constexpr uint32_t kLong = 60'000;
// An id that no open session has; a call given it fails as soon as it looks the session up.
constexpr uint32_t kClosedId = 0x87654321;

class CameraLines : public OpenCamera {
protected:
    /// Found, type, number, polarity, time-out, delay and its units.
    using Trigger = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, double, uint32_t>;

    CameraLines() { options.pacing = sim::Pacing::Stepped; }

    // Unpacks the tuple so that the address of each field becomes one output argument. The order
    // of the tuple's fields must therefore match the parameters of kroSessionTriggerGet.
    Trigger BufferTrigger() const
    {
        Trigger trigger;
        std::apply(
            [&](auto&... field) {
                EXPECT_EQ(kroSessionTriggerGet(session, kBuffer, &field...), KRO_SUCCESS);
            },
            trigger);
        return trigger;
    }

    uint32_t Level(uint32_t polarity) const
    {
        // Neither 0 nor 1, so a call that writes nothing cannot pass for a level.
        uint32_t level = 9;
        EXPECT_EQ(kroSessionTriggerRead2(session, KRO_SIGNAL_ISO_IN, 1, polarity, &level), KRO_SUCCESS);
        return level;
    }

    // Waits for the camera to go idle before counting, so a frame set off by this change is
    // complete. The count runs on from call to call and is not the number of new frames.
    uint64_t FramesAfterInput(bool high)
    {
        sim::Camera().SetIsolatedInput(0, high);
        sim::Camera().WaitUntilIdle();
        return sim::Camera().FramesWritten();
    }

    // Given to kroRingSetup with null entries, so the tests bring no image memory of their own.
    void* ring[3] = {};
};

TEST_F(CameraLines, AnInputIsReadAndAnOutputDrivenInEitherPolarity)
{
    sim::Camera().SetIsolatedInput(1, true);
    // The level is relative to the polarity: a high input reads as 1 when active high and as 0
    // when active low.
    EXPECT_EQ(Level(kHigh), 1u);
    EXPECT_EQ(Level(kLow), 0u);
    sim::Camera().SetIsolatedInput(1, false);
    EXPECT_EQ(Level(kHigh), 0u);

    // Asserting an active-low output pulls it low and an active-high one drives it high. High
    // comes last, so that the clear below has a driven output to release.
    for (const uint32_t polarity : {kLow, kHigh}) {
        EXPECT_EQ(kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_OUT, 0, polarity, KRO_DRIVE_ASSERTED),
                  KRO_SUCCESS);
        EXPECT_EQ(sim::Camera().IsolatedOutput(0), polarity == kHigh);
    }
    EXPECT_EQ(kroSessionTriggerClear(session), KRO_SUCCESS);
    EXPECT_FALSE(sim::Camera().IsolatedOutput(0));

    // Input 1 was left low above, so the routed output starts low, then follows the input up
    // without another call.
    EXPECT_EQ(kroSessionTriggerRoute2(session, KRO_SIGNAL_ISO_IN, 1, KRO_SIGNAL_ISO_OUT, 1), KRO_SUCCESS);
    EXPECT_FALSE(sim::Camera().IsolatedOutput(1));
    sim::Camera().SetIsolatedInput(1, true);
    EXPECT_TRUE(sim::Camera().IsolatedOutput(1));
}

TEST_F(CameraLines, StateAttributesTellInputsFromOutputs)
{
    sim::Camera().SetIsolatedInput(1, true);
    ASSERT_EQ(kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_OUT, 0, kHigh, KRO_DRIVE_ASSERTED),
              KRO_SUCCESS);
    // Each line has its own bit. Input 1 gives 0b10 and output 0 gives 0b01, so attributes that
    // were swapped or merged would not match.
    EXPECT_EQ(Get(KRO_ATTR_ISO_IN_STATE), 0b10u);
    EXPECT_EQ(Get(KRO_ATTR_ISO_OUT_STATE), 0b01u);
}

TEST_F(CameraLines, ATriggeredUnitWaitsASecondForAFrameUnlessToldOtherwise)
{
    // The entry gives a delay of 0 and its units but no time-out, so the 1000 read back is the
    // default.
    WriteTextFile("/c/zk-vora/data/triggered.zcd",
                  "CameraFile (6.64) { InterfaceInfo (96xx) { AcquisitionTriggers { "
                  "Trigger (IsoIn, 0, High, Buffer, 0, Milliseconds) } } }");
    ASSERT_EQ(kroChangeCameraFile(session, "triggered.zcd"), KRO_SUCCESS);
    EXPECT_EQ(BufferTrigger(), Trigger(1, KRO_SIGNAL_ISO_IN, 0, kHigh, 1000, 0.0, KRO_DELAY_MILLISECONDS));
}

TEST_F(CameraLines, AnActiveLowTriggerTakesOneImageForEachFallingEdge)
{
    // High is the resting level of an active-low trigger, so the line is raised before the ring
    // starts and setting it high again takes no frame. The levels high, low, high, low then give
    // totals of 0, 1, 1 and 2.
    sim::Camera().SetIsolatedInput(0, true);
    ASSERT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_ISO_IN, 0, kLow, kLong, kBuffer), KRO_SUCCESS);
    ASSERT_EQ(kroRingSetup(session, 3, ring, 0, true), KRO_SUCCESS);
    EXPECT_EQ(FramesAfterInput(true), 0u);
    EXPECT_EQ(FramesAfterInput(false), 1u);
    EXPECT_EQ(FramesAfterInput(true), 1u);
    EXPECT_EQ(FramesAfterInput(false), 2u);

    // Asks for the other polarity and a time-out of 1; neither may show in the trigger read back
    // below, because the ring is still running.
    EXPECT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_ISO_IN, 0, kHigh, 1, kBuffer),
              KRO_ERR_ACQUIRING);
    EXPECT_EQ(kroSessionTriggerClear(session), KRO_ERR_ACQUIRING);
    EXPECT_EQ(BufferTrigger(), Trigger(1, KRO_SIGNAL_ISO_IN, 0, kLow, kLong, 0.0, KRO_DELAY_MILLISECONDS));
}

TEST_F(CameraLines, AnOutputCannotTriggerAnAcquisition)
{
    // Configuring accepts an output line. The refusal comes only when an acquisition is set up,
    // from a snap and a ring alike, and no frame is taken.
    ASSERT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_ISO_OUT, 0, kHigh, kLong, kBuffer),
              KRO_SUCCESS);
    void* buffer = nullptr;
    EXPECT_EQ(kroSnap(session, &buffer), KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(kroRingSetup(session, 3, ring, 0, true), KRO_ERR_INVALID_TRIGGER_LINE);
    sim::Camera().WaitUntilIdle();
    EXPECT_EQ(sim::Camera().FramesWritten(), 0u);
}

TEST_F(CameraLines, ATriggerIsReadBackUntilItIsRemoved)
{
    ASSERT_EQ(kroSessionTriggerConfigure3(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, kHigh, 70, kBuffer, 2.5,
                                          KRO_DELAY_SCALED_ENCODER),
              KRO_SUCCESS);
    EXPECT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_ISO_IN, 0, kHigh, 1, 5),
              KRO_ERR_INVALID_TRIGGER_ACTION);
    EXPECT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_SCALED_ENCODER, 0, kHigh, 1, kBuffer),
              KRO_ERR_INVALID_SIGNAL_TYPE);
    // Succeeds but removes nothing, because the trigger in place is on another signal.
    EXPECT_EQ(
        kroSessionTriggerConfigure2(session, KRO_SIGNAL_SCALED_ENCODER, 0, kHigh, 1, KRO_TRIGGER_ACTION_NONE),
        KRO_SUCCESS);
    EXPECT_EQ(BufferTrigger(),
              Trigger(1, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, kHigh, 70, 2.5, KRO_DELAY_SCALED_ENCODER));

    // Naming the trigger's own signal and line with no action removes it. The next read finds 0
    // triggers and fills in defaults, with the time-out taken from KRO_ATTR_FRAMEWAIT_MSEC.
    EXPECT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, kHigh, 1,
                                          KRO_TRIGGER_ACTION_NONE),
              KRO_SUCCESS);
    EXPECT_EQ(BufferTrigger(), Trigger(0, KRO_SIGNAL_EXTERNAL, 0, kHigh, Get(KRO_ATTR_FRAMEWAIT_MSEC), 0.0,
                                       KRO_DELAY_MILLISECONDS));
}

TEST_F(CameraLines, RefusalsNameWhatIsWrong)
{
    uint32_t word = 9;
    // On a closed session an isolated input is refused as a signal type, while a KOLB line gets as
    // far as the session check. The null result is reported only further down, once the session
    // and line are valid.
    EXPECT_EQ(kroSessionTriggerRead2(kClosedId, KRO_SIGNAL_ISO_IN, 0, kHigh, nullptr),
              KRO_ERR_INVALID_SIGNAL_TYPE);
    EXPECT_EQ(kroSessionTriggerRead2(kClosedId, KRO_SIGNAL_KOLB, 6, kHigh, nullptr),
              KRO_ERR_INVALID_INTERFACE);
    // The delay is checked before the session, so the closed id goes unmentioned.
    EXPECT_EQ(kroSessionTriggerConfigure3(kClosedId, KRO_SIGNAL_EXTERNAL, 0, kHigh, 1, kBuffer, 1.0,
                                          KRO_DELAY_MILLISECONDS),
              KRO_ERR_INVALID_TRIGGER_DELAY);
    EXPECT_EQ(kroSessionTriggerDrive(kClosedId, 8, kHigh, KRO_DRIVE_ASSERTED), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(kroSessionTriggerRoute(kClosedId, 8, 0), KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(kroSessionTriggerRead2(session, KRO_SIGNAL_ISO_IN, 0, kHigh, nullptr),
              KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroSessionTriggerRead2(session, KRO_SIGNAL_ISO_IN, 40, kHigh, &word),
              KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_IN, 0, kHigh, KRO_DRIVE_ASSERTED),
              KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_OUT, 0, kHigh, 3),
              KRO_ERR_INVALID_DRIVE_SOURCE);
    // An isolated output can be the destination of a route but not its source.
    EXPECT_EQ(kroSessionTriggerRoute2(session, KRO_SIGNAL_ISO_OUT, 0, KRO_SIGNAL_ISO_OUT, 1),
              KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(kroSessionLineTrigSource2(session, KRO_SIGNAL_ISO_IN, 0, kHigh, 0), KRO_ERR_NOT_LINE_SCAN);

    EXPECT_EQ(kroIsKOLBLine(KRO_LINE_KOLB_6, &word), KRO_SUCCESS);
    EXPECT_EQ(word, 1u);
    // A refusal also clears the answer, which held 1 from the call before.
    EXPECT_EQ(kroIsKOLBLine(8, &word), KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(kroIsKOLBLine(KRO_LINE_NONE, &word), KRO_ERR_INVALID_TRIGGER_LINE);
}

TEST_F(CameraLines, TheEncoderCountsFromItsReset)
{
    // The second turn is the shorter one: without a working reset the position would read 17 in
    // place of 5.
    for (const int32_t steps : {12, 5}) {
        ASSERT_EQ(kroEncoderResetPosition(session), KRO_SUCCESS);
        sim::Camera().TurnEncoder(steps);
        uint64_t position = 0;
        EXPECT_EQ(kroGetAttribute(session, KRO_ATTR_ENCODER_POSITION, &position), KRO_SUCCESS);
        EXPECT_EQ(position, static_cast<uint64_t>(steps));
    }
}

TEST_F(CameraLines, APulseIsStartedChangedStoppedAndDisposedOf)
{
    uint32_t delay = 0, width = 0, timebase = 0;
    // Delay and width come back as counts of the timebase chosen here, so all three have to be
    // passed on together.
    ASSERT_EQ(kroPulseRate(0.001, 0.0005, &delay, &width, &timebase), KRO_SUCCESS);
    KroPulseId pulse = 0;
    ASSERT_EQ(kroPulseCreate2(timebase, delay, width, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_IMMEDIATE, kHigh,
                              KRO_SIGNAL_ISO_OUT, 1, kLow, KRO_PULSE_MODE_TRAIN, &pulse),
              KRO_SUCCESS);
    // Stopping a pulse that was never started succeeds.
    EXPECT_EQ(kroPulseStop(pulse), KRO_SUCCESS);
    // A failed start leaves the pulse as it was, and the next line starts it.
    EXPECT_EQ(kroPulseStart(pulse, kClosedId), KRO_ERR_INVALID_INTERFACE);
    ASSERT_EQ(kroPulseStart(pulse, session), KRO_SUCCESS);
    // Reads the route register of isolated output 1, which lies one LineStride after that of
    // output 0.
    const auto route = [] { return sim::Camera().Peek(WindowOffset + IsoOut0To3Start::Offset + LineStride); };
    // The output was created active low, which adds the inverted bit to the counter's route.
    EXPECT_EQ(route(), kUserCounter0 | kInverted);

    const uint32_t widthBefore = sim::Camera().Peek(UserCounterWidth::C0_Offset);
    // Reaches the running counter at once: 100 counts more in the width are 100 more in the
    // register.
    EXPECT_EQ(kroPulseUpdate(pulse, session, delay, width + 100), KRO_SUCCESS);
    EXPECT_EQ(sim::Camera().Peek(UserCounterWidth::C0_Offset), widthBefore + 100);

    EXPECT_EQ(kroPulseDispose(pulse), KRO_SUCCESS);
    // Disposing of a running pulse also takes its counter off the output. The inverted bit is
    // masked out so that the counter is recognised in either polarity.
    EXPECT_NE(route() & ~kInverted, kUserCounter0);
    // A disposed pulse is reported ahead of the closed session, so the pulse is looked up first.
    EXPECT_EQ(kroPulseStart(pulse, kClosedId), KRO_ERR_INVALID_PULSE);
    EXPECT_EQ(kroPulseDispose(pulse), KRO_ERR_INVALID_PULSE);
}

// A width of 0 would give an edge at every gate, which creation refuses.
TEST_F(CameraLines, ATimingThatCreationWouldRefuseIsRefusedByEveryChange)
{
    constexpr uint32_t kDelay = 500, kWidth = 700;
    KroPulseId pulse = 0;
    ASSERT_EQ(kroPulseCreate2(KRO_PULSE_TIMEBASE_50MHZ, kDelay, kWidth, KRO_SIGNAL_INTERNAL,
                              KRO_INTERNAL_IMMEDIATE, kHigh, KRO_SIGNAL_ISO_OUT, 1, kLow,
                              KRO_PULSE_MODE_TRAIN, &pulse),
              KRO_SUCCESS);
    const auto width = [] { return sim::Camera().Peek(UserCounterWidth::C0_Offset); };
    // Three ways to change a pulse's timing, each asking for a delay of 1 and a width of 0.
    const std::function<int32_t()> changes[] = {
        [&] { return kroPulseSetDutyCycle(pulse, session, 1, 0); },
        [&] { return kroPulseUpdate(pulse, session, 1, 0); },
        [&] { return kroPulseUpdate_FD(pulse, session, KRO_PULSE_TIMEBASE_50MHZ, 1, 0); },
    };
    // The first pass tries the changes on a running pulse and stops it at the end, so the second
    // meets a stopped one. The stop in the second pass finds nothing running and still succeeds.
    for (const bool running : {true, false}) {
        if (running) {
            ASSERT_EQ(kroPulseStart(pulse, session), KRO_SUCCESS);
        }
        for (const auto& change : changes)
            EXPECT_EQ(change(), KRO_ERR_INVALID_PULSE_WIDTH);
        EXPECT_EQ(width(), kWidth);
        EXPECT_EQ(kroPulseStop(pulse), KRO_SUCCESS);
    }
    // Starting programs the counter again; a width of 700 shows that no refused change was kept
    // for the next start.
    ASSERT_EQ(kroPulseStart(pulse, session), KRO_SUCCESS);
    EXPECT_EQ(width(), kWidth);
    EXPECT_EQ(kroPulseDispose(pulse), KRO_SUCCESS);
}

class GrabberLines : public OpenedFrameGrabber {
protected:
    KroSessionId Id() const { return Unit().GetInterfaceId(); }
};

TEST_F(GrabberLines, TheOneNumberFormsReachTheirLines)
{
    EXPECT_EQ(kroSessionTriggerDrive(Id(), KRO_LINE_KOLB_5, kHigh, KRO_DRIVE_FRAME_START), KRO_SUCCESS);
    EXPECT_EQ(RouteOf(KOLBOut0To7Start::Offset, 5), ThirdGenTimingSignals::FrameInProgress);
    EXPECT_EQ(kroSessionTriggerRoute(Id(), KRO_LINE_KOLB_1, KRO_LINE_EXTERNAL_2), KRO_SUCCESS);
    EXPECT_EQ(RouteOfExternal(2), kKOLB0 + 1);
    // With no line as the source, the route made just before is taken away.
    EXPECT_EQ(kroSessionTriggerRoute(Id(), KRO_LINE_NONE, KRO_LINE_EXTERNAL_2), KRO_SUCCESS);
    EXPECT_NE(RouteOfExternal(2), kKOLB0 + 1);

    uint32_t word = 0;
    // An external line that nothing drives is low here, which reads as 1 when active low.
    EXPECT_EQ(kroSessionTriggerRead(Id(), KRO_LINE_EXTERNAL_3, kLow, &word), KRO_SUCCESS);
    EXPECT_EQ(word, 1u);
    EXPECT_EQ(kroSessionTriggerConfigure(Id(), KRO_LINE_KOLB_4, kHigh, kLong, kBuffer), KRO_SUCCESS);
    // Every field but the line number is passed as null, which the call accepts for values the
    // caller does not want.
    EXPECT_EQ(
        kroSessionTriggerGet(Id(), kBuffer, nullptr, nullptr, &word, nullptr, nullptr, nullptr, nullptr),
        KRO_SUCCESS);
    EXPECT_EQ(word, 4u);
}

TEST_F(GrabberLines, ALineScanCameraTakesItsRowsFromTheChosenSource)
{
    OverrideAttribute<Bool32>(Unit(), KRO_ATTR_LINESCAN, true);
    const auto ids = {KRO_ATTR_PG_GATE, KRO_ATTR_PG_GATE_POLARITY, KRO_ATTR_PG_GATE_SKIP_COUNT,
                      KRO_ATTR_PG_MODE};
    // Clears the four settings first, so the nonzero values seen later come from the calls.
    for (const uint32_t id : ids)
        OverrideAttribute(Unit(), id, 0);
    // Lists the gate, its polarity, its skip count and the mode, in the order of ids.
    const auto settings = [&] {
        std::vector<uint32_t> values;
        for (const uint32_t id : ids)
            values.push_back(Get(id));
        return values;
    };

    EXPECT_EQ(kroSessionLineTrigSource(Id(), KRO_LINE_KOLB_5, kLow, 7), KRO_SUCCESS);
    // The refused source must leave the settings of the call before, so the skip count is still 7
    // below.
    EXPECT_EQ(kroSessionLineTrigSource2(Id(), KRO_SIGNAL_ISO_OUT, 0, kHigh, 0), KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(settings(), (std::vector<uint32_t>{0x8E05, kLow, 7, 3}));
    // No line clears the gate and the skip count and moves the mode from 3 to 1.
    EXPECT_EQ(kroSessionLineTrigSource(Id(), KRO_LINE_NONE, kHigh, 0), KRO_SUCCESS);
    EXPECT_EQ(settings(), (std::vector<uint32_t>{0, kHigh, 0, 1}));
}

TEST_F(GrabberLines, APulseIsDescribedWithOneNumberForEachLine)
{
    // Not 0, so the check after the refusals shows that a failed creation clears the id.
    KroPulseId pulse = 9;
    const auto create = [&](uint32_t signal, uint32_t signalPolarity, uint32_t output,
                            uint32_t outputPolarity) {
        return kroPulseCreate(KRO_PULSE_TIMEBASE_50MHZ, 1, 1, signal, signalPolarity, output, outputPolarity,
                              KRO_PULSE_MODE_SINGLE, &pulse);
    };
    // Each call cures the fault that the one before it reported: signal 20, then output 8, then
    // the signal's polarity, then the output's. This fixes the order of the checks.
    EXPECT_EQ(create(20, 2, 8, 2), KRO_ERR_INVALID_SIGNAL_TYPE);
    EXPECT_EQ(create(0, 2, 8, 2), KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(create(0, 2, 1, 2), KRO_ERR_INVALID_SIGNAL_POLARITY);
    EXPECT_EQ(create(0, kHigh, 1, 2), KRO_ERR_INVALID_OUTPUT_POLARITY);
    EXPECT_EQ(create(KRO_INTERNAL_BUFFER_COMPLETE, kHigh, 1, kHigh), KRO_ERR_INVALID_SIGNAL);
    EXPECT_EQ(create(0, kHigh, KRO_LINE_NONE, kHigh), KRO_ERR_INVALID_PULSE_OUTPUT);
    EXPECT_EQ(pulse, 0u);

    ASSERT_EQ(create(KRO_LINE_KOLB_6, kLow, KRO_LINE_EXTERNAL_1, kHigh), KRO_SUCCESS);
    ASSERT_EQ(kroPulseStart(pulse, Id()), KRO_SUCCESS);
    // The signal becomes the counter's gate, inverted because it is active low. The output is
    // active high, so its route is the plain counter.
    EXPECT_EQ(RouteOf(CounterGate::Gate0_Offset), (kKOLB0 + 6) | kInverted);
    EXPECT_EQ(RouteOfExternal(1), kUserCounter0);
    OverrideAttribute<Bool32>(Unit(), KRO_ATTR_SUPPORTS_PULSE_UPDATE, false);
    // A delay and width of 2 would pass as a timing; the refusal comes from the attribute alone.
    EXPECT_EQ(kroPulseSetDutyCycle(pulse, Id(), 2, 2), KRO_ERR_PULSE_UPDATE_NOT_SUPPORTED);
}

} // namespace
} // namespace zkvora::test
