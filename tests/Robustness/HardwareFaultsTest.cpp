// The hardware fails under a running acquisition. Frames come by a software trigger, because only a triggered
// session has a time-out of the application's choosing.

#include "Shared/Registers/ThirdGenFPGA.h"
#include "User/Board/VORABoard.h"
#include "User/Interrupt/UserModeInterruptHandler.h"
#include "support/Eventually.h"
#include "support/OpenCamera.h"

#include <future>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using sim::Camera;

// For faults that no interrupt reports, where the call under test really has to sit out the
// time-out.
constexpr uint32_t kShortTimeoutMs = 300;
/// Longer than a test may take: a fault that has an interrupt must not wait for the time-out.
constexpr uint32_t kEndlessTimeoutMs = 1'000'000;
constexpr uint32_t kRingSize = 3;

// Lets a test start a triggered acquisition, strike a fault while a call waits in it, and then
// show that the camera takes images again.
class HardwareFault : public OpenCamera {
protected:
    void UseTrigger(uint32_t timeout)
    {
        ASSERT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0,
                                              KRO_POLARITY_ACTIVE_HIGH, timeout, KRO_TRIGGER_ACTION_BUFFER),
                  KRO_SUCCESS);
    }

    // Hands the status back unchecked, because after a removal the tests expect it to be an error.
    int32_t Trigger() { return kroSetAttribute2(session, KRO_ATTR_SEND_SOFTWARE_TRIGGER, 1u); }

    /// Leaves a ring running that has delivered image 0.
    void StartRing(uint32_t timeout)
    {
        void* buffers[kRingSize] = {};
        UseTrigger(timeout);
        ASSERT_EQ(kroRingSetup(session, kRingSize, buffers, 0, true), KRO_SUCCESS);
        ASSERT_EQ(Trigger(), KRO_SUCCESS);
        // The transfer has to be over before image 0 is copied. No second trigger follows, so a
        // later Copy(1) has nothing to fetch and waits.
        Camera().WaitUntilIdle();
        ASSERT_EQ(Copy(0), KRO_SUCCESS);
    }

    int32_t Copy(uint32_t number)
    {
        return kroSessionCopyBufferByNumber(session, number, image.data(), KRO_OVERWRITE_FAIL, nullptr,
                                            nullptr);
    }

    // The frame goes straight into the fixture's own image, which therefore has to stay in place
    // until the acquisition is over.
    int32_t Snap()
    {
        void* buffer = image.data();
        return kroSnap(session, &buffer);
    }

    /// Gives the status of a call that was waiting in the driver when the fault struck.
    template <class Call, class Fault>
    int32_t Interrupt(Call call, Fault fault)
    {
        // The async policy forces a thread. A deferred call would not start before get(), so the
        // fault would strike with nobody waiting.
        auto result = std::async(std::launch::async, call);
        // A call that returns early also ends the polling, and its status then shows up in the
        // caller's comparison.
        EXPECT_TRUE(Eventually([&] {
            // A running acquisition has a wait of its own, for its end.
            return VORABoard::LookupAndAcquire(session)->GetInterruptHandler().GetNumQueuedWaits() == 2 ||
                   result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
        fault();
        return result.get();
    }

    // The abort comes first because it has to clear away the failed acquisition. No trigger is
    // sent for the snap, so it succeeds only if the session no longer waits for one. The image is
    // zeroed so that an earlier frame cannot pass for the new one, and the pixel checked is the
    // last of the buffer, at (639, 479).
    void ExpectRecovery()
    {
        uint32_t index = 0;
        EXPECT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
        std::ranges::fill(image, 0);
        EXPECT_EQ(Snap(), KRO_SUCCESS);
        EXPECT_EQ(image.back(), sim::RampPixel(kWidth - 1, kHeight - 1, 0));
    }

    // The old interface is closed before the camera returns, and its status is ignored because the
    // device behind it is gone. If Open fails, the function ends there rather than snap on a stale
    // session.
    void ExpectRecoveryAfterInsertion()
    {
        kroClose(interfaceId, true);
        Camera().Insert();
        ASSERT_NO_FATAL_FAILURE(Open());
        ExpectRecovery();
    }

    // The failure is armed before the trigger, since the trigger is what starts the transfer. The
    // trigger itself still succeeds: the error belongs to the call that waits for the image.
    void FailTransfer()
    {
        Camera().FailNextTransfer();
        EXPECT_EQ(Trigger(), KRO_SUCCESS);
    }

    static void ShortTheLighting() { Camera().Raise(sim::Fault::LightingShortCircuit); }
    static void Unplug() { Camera().Remove(); }

    static constexpr uint32_t kWidth = 640;
    static constexpr uint32_t kHeight = 480;
    // One byte for each pixel, 640 * 480 = 307200 in all.
    std::vector<uint8_t> image = std::vector<uint8_t>(kWidth * kHeight);
};

TEST_F(HardwareFault, RemovalEndsAWaitOnARing)
{
    // The wait is expected to end with a time-out, so a removal takes the full 300 ms to show.
    StartRing(kShortTimeoutMs);
    EXPECT_EQ(Interrupt([&] { return Copy(1); }, Unplug), KRO_ERR_TIMEOUT);
    EXPECT_TRUE(IsError(Copy(1)));
    EXPECT_TRUE(IsError(Trigger()));
    EXPECT_TRUE(IsError(kroSessionStopAcquisition(session)));
    EXPECT_TRUE(IsError(Snap()));
    ExpectRecoveryAfterInsertion();
}

TEST_F(HardwareFault, AWaitOnARemovedCameraCannotBeArmed)
{
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
    Unplug();
    EXPECT_EQ(kroSessionWaitSignal2(session, KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_HIGH, kShortTimeoutMs),
              KRO_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(kroSessionWaitSignal2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_FRAME_START,
                                    KRO_SIGNAL_STATE_RISING, kShortTimeoutMs),
              KRO_ERR_OUT_OF_MEMORY);
    // A wait that could not be armed must not stay in the queue, where nothing would ever complete
    // it.
    EXPECT_EQ(VORABoard::LookupAndAcquire(session)->GetInterruptHandler().GetNumQueuedWaits(), 0u);
    ExpectRecoveryAfterInsertion();
}

TEST_F(HardwareFault, RemovalEndsASnap)
{
    UseTrigger(kShortTimeoutMs);
    EXPECT_EQ(Interrupt([&] { return Snap(); }, Unplug), KRO_ERR_TIMEOUT);
    ExpectRecoveryAfterInsertion();
}

TEST_F(HardwareFault, DmaErrorEndsAWaitOnARing)
{
    // The time-out is 1000 seconds, so only the error's own interrupt can end the wait while the
    // test runs.
    StartRing(kEndlessTimeoutMs);
    EXPECT_EQ(Interrupt([&] { return Copy(1); }, [&] { FailTransfer(); }), KRO_ERR_FIFO_OVERFLOW);
    // The error stays with the acquisition: a later copy gets it too, until the abort in
    // ExpectRecovery.
    EXPECT_EQ(Copy(KRO_BUFFER_NEXT), KRO_ERR_FIFO_OVERFLOW);
    ExpectRecovery();
}

TEST_F(HardwareFault, DmaErrorEndsASnap)
{
    UseTrigger(kEndlessTimeoutMs);
    EXPECT_EQ(Interrupt([&] { return Snap(); }, [&] { FailTransfer(); }), KRO_ERR_FIFO_OVERFLOW);
    ExpectRecovery();
}

TEST_F(HardwareFault, ShortCircuitEndsAWaitOnARing)
{
    StartRing(kEndlessTimeoutMs);
    EXPECT_EQ(Interrupt([&] { return Copy(1); }, ShortTheLighting), KRO_ERR_LIGHTING_SHORT_CIRCUIT);
    // The waiting call may return before the acquisition has wound down, so its end is polled for.
    // The copy after it must still name the short circuit as the cause.
    EXPECT_TRUE(Eventually([&] { return Get(KRO_ATTR_ACQ_IN_PROGRESS) == 0; }));
    EXPECT_EQ(Copy(KRO_BUFFER_NEXT), KRO_ERR_LIGHTING_SHORT_CIRCUIT);
    ExpectRecovery();
}

TEST_F(HardwareFault, ShortCircuitEndsASnap)
{
    UseTrigger(kEndlessTimeoutMs);
    EXPECT_EQ(Interrupt([&] { return Snap(); }, ShortTheLighting), KRO_ERR_LIGHTING_SHORT_CIRCUIT);
    ExpectRecovery();
}

TEST_F(HardwareFault, StuckStatusBitHoldsATriggeredCallNoLongerThanItsTimeout)
{
    using MorvaleDMA::DMAControl;
    using Sentech::AFEConfig;
    // HoldBits gets the offset, mask and value, so Ready with a value of 0 is a front end that
    // never becomes ready. The last three fields are the statuses expected of the gain change, the
    // stop and the new grab, and those left out are 0. With the front end busy, for example, the
    // gain change and the grab fail but the stop gives 0.
    const struct {
        const char* name;
        uint32_t offset, mask, value;
        int32_t gain, stop, restart;
    } cases[] = {
        // A reset is the answer to these, and the bus FIFO is looked at only after one.
        {"engine busy", Arming::Offset, Arming::Busy, Arming::Busy},
        {"lighting not disarmed", Lighting::Status::Offset, Lighting::Status::Disarmed, 0},
        {"DMA busy", DMAControl::Offset, DMAControl::Busy, DMAControl::Start, 0, KRO_ERR_DMA_BUSY},
        {"front end busy", AFEConfig::Offset, AFEConfig::Ready, 0, KRO_ERR_FRONT_END_NOT_READY, 0,
         KRO_ERR_FRONT_END_NOT_READY},
        {"bus FIFO not empty", BusFifoStatus::Offset, BusFifoStatus::NotEmpty, BusFifoStatus::NotEmpty, 0, 0,
         KRO_ERR_BUS_FIFO_NOT_EMPTY},
    };
    for (const auto& stuck : cases) {
        SCOPED_TRACE(stuck.name);
        StartRing(kShortTimeoutMs);
        Camera().HoldBits(stuck.offset, stuck.mask, stuck.value);
        // One more than the current gain, so that the call asks for a real change.
        EXPECT_EQ(kroSetAttribute2(session, KRO_ATTR_SENSOR_GAIN, Get(KRO_ATTR_SENSOR_GAIN) + 1), stuck.gain);
        EXPECT_EQ(kroSessionStopAcquisition(session), stuck.stop);
        EXPECT_EQ(kroGrabSetup(session, true), stuck.restart);
        // An empty mask holds no bits, which frees the register. That has to precede the recovery,
        // and the next case starts on the same camera.
        Camera().HoldBits(stuck.offset, 0, 0);
        ExpectRecovery();
    }
}

TEST_F(HardwareFault, StoppedSnapReturnsOnlyWhenTheEngineHasLetGoOfItsBuffer)
{
    UseTrigger(kEndlessTimeoutMs);
    const auto snap = [&] {
        const int32_t status = Snap();
        // Read on the snapping thread as soon as Snap returns. Looked at after Interrupt, the stop
        // would be over and an early return would go unnoticed.
        EXPECT_EQ(Camera().Peek(DatapathControl::Offset), DatapathControl::Off);
        return status;
    };
    // With the disarmed bit held at 0 the stop cannot see the lighting go off, which widens the
    // gap in which Snap could return too soon.
    const auto stopSlowly = [&] {
        Camera().HoldBits(Lighting::Status::Offset, Lighting::Status::Disarmed, 0);
        EXPECT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    };
    EXPECT_EQ(Interrupt(snap, stopSlowly), KRO_ERR_BUFFER_NOT_AVAILABLE);
}

TEST_F(HardwareFault, InterruptThatNeverShowsEndsInTheTimeout)
{
    StartRing(kShortTimeoutMs);
    // The transfer runs but its done bit never reads as set, so image 1 is never announced and the
    // copy ends after 300 ms.
    Camera().HoldBits(MorvaleDMA::IntStatus::Offset, MorvaleDMA::IntStatus::Done, 0);
    EXPECT_EQ(Trigger(), KRO_SUCCESS);
    EXPECT_EQ(Copy(1), KRO_ERR_TIMEOUT);
    EXPECT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    Camera().HoldBits(MorvaleDMA::IntStatus::Offset, 0, 0);
    ExpectRecovery();
}

} // namespace
} // namespace zkvora::test
