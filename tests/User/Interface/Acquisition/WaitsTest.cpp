/*
 * Checks how waits for signals and buffers, blocked acquisitions and callbacks end: by their
 * event, by a stop, an abort or a close, or by an error. Callbacks run on threads other than the
 * test's, so they report through shared atomics, and a test sets react to choose what a callback
 * does and whether it asks to be called again. Blocked calls run in std::async, and a test lets
 * AwaitWaits confirm that they are waiting before it triggers, aborts or closes. The later tests
 * order callbacks against a close and a reopening of the camera with promises and a latch.
 */
#include "RampCamera.h"
#include "Robustness/Threads/Watchdog.h"
#include "User/Board/CallsInFlight.h"
#include "support/Allocations.h"

#include <atomic>
#include <functional>
#include <future>
#include <latch>

namespace zkvora::test {
namespace {

/// What the callback does, and what it has seen. The older callback gets no user data from an acquisition.
std::function<uint32_t()> react;
// Raised last in a callback, after the status and signal are stored, so a test that has seen the
// count may read both. While react runs, it still holds the number of earlier calls: 0 during the
// first.
std::atomic<uint32_t> calls;
std::atomic<int32_t> lastStatus;
std::atomic<uint32_t> lastSignal;
/// Set before a close begins: from then on, a callback of the closed open may no longer see success.
std::atomic<bool> closing;
std::atomic<uint32_t> successesOnceClosing;

uint32_t OldCallback(uint32_t, int32_t status, uint32_t signal, void*)
{
    if (status == KRO_SUCCESS && closing)
        ++successesOnceClosing;
    // The result goes back to the driver: nonzero asks for another wait, 0 ends the callback.
    const uint32_t again = react();
    lastStatus = status;
    lastSignal = signal;
    ++calls;
    return again;
}

uint32_t NewCallback(uint32_t session, int32_t status, KRO_SIGNAL_TYPE, uint32_t identifier, void* userData)
{
    // Every registration of this callback must pass &calls as its user data, which proves that the
    // pointer comes through unchanged.
    EXPECT_EQ(userData, &calls);
    return OldCallback(session, status, identifier, nullptr);
}

/// What a callback that the user data names runs once, and the promise that it then keeps.
struct Errand {
    std::function<void()> run;
    std::promise<void> done;
};

uint32_t RunOnce(uint32_t, int32_t, KRO_SIGNAL_TYPE, uint32_t, void* userData)
{
    auto& errand = *static_cast<Errand*>(userData);
    errand.run();
    errand.done.set_value();
    // Asking for another call would run the errand twice, and a promise that is already kept
    // throws when it is set again.
    return 0;
}

/// A callback that closes an interface once every callback of its round is under way.
struct Closer {
    KroSessionId waitsOn;
    KroInterfaceId closes;
    std::latch* allUnderWay = nullptr;
    std::promise<int32_t> closed;
};

uint32_t CloseWhenAllAreUnderWay(uint32_t, int32_t, KRO_SIGNAL_TYPE, uint32_t, void* userData)
{
    auto& closer = *static_cast<Closer*>(userData);
    // Holds each callback until all have arrived, so that no close can finish before the other
    // callbacks have begun.
    closer.allUnderWay->arrive_and_wait();
    closer.closed.set_value(kroClose(closer.closes, true));
    return 0;
}

class Waits : public RampCamera {
protected:
    // The variables above are global and outlive a test, so each test starts them again. By
    // default a callback asks to be called again.
    Waits()
    {
        react = [] { return 1; };
        calls = 0;
        lastStatus = KRO_SUCCESS;
        closing = false;
        successesOnceClosing = 0;
    }

    static bool AwaitCalls(uint32_t count)
    {
        // Compares for equality, so one call too many fails the test just as one too few does.
        return Eventually([&] { return calls == count; });
    }

    std::future<int32_t> WaitFor(KRO_SIGNAL_TYPE type, uint32_t identifier)
    {
        // Waits without a time limit on a thread of its own. The future's destructor blocks until
        // the wait is over, so a test must bring about the event, or a close, before the future
        // goes out of scope.
        return std::async(std::launch::async, kroSessionWaitSignal2, session, type, identifier,
                          KRO_SIGNAL_STATE_RISING, KRO_WAIT_FOREVER);
    }

    void ExpectTheCameraToOpenAndSnap()
    {
        Open();
        Use({});
        void* buffer = nullptr;
        ASSERT_EQ(kroSnap(session, &buffer), KRO_SUCCESS);
        EXPECT_EQ(PixelsOf(buffer), Image(0));
    }

    /// A board that an open revives keeps its ids, so a camera that is closed and opened again while
    /// something holds its board has the same ids as before.
    void ReopenWithTheSameIds()
    {
        const KroSessionId first = session;
        {
            // The reference keeps the board alive across the close, which is what lets Open revive
            // it with its ids. It is released once the camera is open again.
            const BoardRef held = VORABoard::LookupAndAcquire(interfaceId);
            ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
            Open();
        }
        ASSERT_EQ(session, first);
        Use({});
    }

    const uint32_t noSkips[2] = {};
    uint32_t index = 0;
};

TEST_F(Waits, EachSignalEndsItsWait)
{
    auto running = WaitFor(KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_RUNNING);
    auto done = WaitFor(KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_DONE);
    auto edge = WaitFor(KRO_SIGNAL_ISO_IN, 1);
    // A rising edge counts only for a wait that is already in place, so the line is raised after
    // all three waits are.
    EXPECT_TRUE(AwaitWaits(3));
    sim::Camera().SetIsolatedInput(1, true);
    EXPECT_EQ(edge.get(), KRO_SUCCESS);
    StartTriggeredRing(2);
    EXPECT_EQ(running.get(), KRO_SUCCESS);

    for (const uint32_t signal :
         {KRO_INTERNAL_FRAME_START, KRO_INTERNAL_FRAME_DONE, KRO_INTERNAL_BUFFER_COMPLETE}) {
        auto frame = WaitFor(KRO_SIGNAL_INTERNAL, signal);
        // Three again, but different ones: the acquisition's own wait, the one for its end, and
        // the one for this signal. Triggering earlier could let the signal pass before anyone
        // waits for it.
        EXPECT_TRUE(AwaitWaits(3));
        Trigger();
        EXPECT_EQ(frame.get(), KRO_SUCCESS);
    }
    EXPECT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    EXPECT_EQ(done.get(), KRO_SUCCESS);
}

TEST_F(Waits, SignalsThatTheCameraLacksAreRefused)
{
    EXPECT_EQ(kroSessionWaitSignal2(session, KRO_SIGNAL_SCALED_ENCODER, 0, 0, 0),
              KRO_ERR_INVALID_SIGNAL_TYPE);
    EXPECT_EQ(kroSessionWaitSignal2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, 0, 0),
              KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(kroSessionWaitSignal(session, 13, 0, 0), KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(kroSessionWaitSignal(session, KRO_INTERNAL_IMMEDIATE, 0, 0), KRO_ERR_INVALID_SIGNAL_TYPE);
    // This signal is a valid one, but nothing is acquiring, so the wait runs out after 1 ms
    // instead of being refused.
    EXPECT_EQ(kroSessionWaitSignal(session, KRO_INTERNAL_ACQUISITION_RUNNING, 0, 1), KRO_ERR_TIMEOUT);
    EXPECT_EQ(kroSessionWaitSignalAsync(session, 17, 0, OldCallback, nullptr), KRO_ERR_INVALID_SIGNAL_TYPE);
    EXPECT_EQ(kroSessionWaitSignalAsync2(session, KRO_SIGNAL_SCALED_ENCODER, 0, 0, NewCallback, &calls),
              KRO_ERR_INVALID_SIGNAL_TYPE);

    // Unlike the refusals above, a line that does not exist is accepted here, and the error comes
    // through the callback. The count of one also shows that none of the refused registrations
    // called back.
    EXPECT_EQ(kroSessionWaitSignalAsync2(session, KRO_SIGNAL_ISO_IN, 9, 0, NewCallback, &calls), KRO_SUCCESS);
    ASSERT_TRUE(AwaitCalls(1));
    EXPECT_EQ(lastStatus, KRO_ERR_INVALID_TRIGGER_LINE);
}

TEST_F(Waits, ASequenceCallsBackOnceAtItsEnd)
{
    ASSERT_EQ(kroSequenceSetup(session, 2, Buffers(2).data(), noSkips, false, false), KRO_SUCCESS);
    ASSERT_EQ(kroSessionAcquire(session, true, OldCallback), KRO_SUCCESS);
    ASSERT_TRUE(AwaitCalls(1));
    EXPECT_EQ(lastSignal, KRO_INTERNAL_ACQUISITION_DONE);
    EXPECT_EQ(lastStatus, KRO_SUCCESS);
    EXPECT_EQ(memory[1], Image(1));
    StopModule();
    // The callback asked to be called again, but a sequence has one end only, and stopping the
    // module must not add a call.
    EXPECT_EQ(calls, 1u);
}

TEST_F(Waits, AStartSucceedsOnlyIfItsCallbackWillCome)
{
    react = [] { return 0; };
    int32_t started = KRO_SUCCESS;
    const auto setUp = [&] {
        calls = 0;
        UseSoftwareTrigger();
        ASSERT_EQ(kroRingSetup(session, 2, Buffers(2).data(), 0, false), KRO_SUCCESS);
    };
    // Triggers anew on each poll, so a start that succeeded gets as many frames as it needs until
    // its callback comes.
    const auto triggerUntilCalledBack = [&] {
        Trigger();
        return calls != 0;
    };
    setUp();
    FailEachAllocation([&] { started = kroSessionAcquire(session, true, OldCallback); },
                       [&](bool struck) {
                           // A start that reports success must call back even if an allocation
                           // failed on the way; one that reports an error must have had an
                           // allocation fail. The abort then makes room for the next set-up, which
                           // a running session would refuse.
                           EXPECT_TRUE(started == KRO_SUCCESS ? Eventually(triggerUntilCalledBack) : struck);
                           EXPECT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
                           setUp();
                       });
}

TEST_F(Waits, ARingCallsBackForEachBufferAndTheCallbackMayClose)
{
    UseSoftwareTrigger();
    // Calls 0 and 1 just ask for more. The third, made while calls is 2, closes the interface from
    // inside the callback and still asks for more, so a fourth call follows with the error that
    // the interface is invalid.
    react = [&] { return calls != 2 || kroClose(interfaceId, true) == KRO_SUCCESS; };
    ASSERT_EQ(kroRingSetup(session, 2, Buffers(2).data(), 0, false), KRO_SUCCESS);
    ASSERT_EQ(kroSessionAcquire(session, true, OldCallback), KRO_SUCCESS);
    for (uint32_t frame = 0; frame < 3; ++frame) {
        // The next trigger waits until the previous call is counted and the callback's wait is
        // back in place; otherwise its buffer could complete unseen.
        ASSERT_TRUE(AwaitCalls(frame) && AwaitWaits(2));
        Trigger();
    }
    ASSERT_TRUE(AwaitCalls(4));
    EXPECT_EQ(lastSignal, KRO_INTERNAL_BUFFER_COMPLETE);
    EXPECT_EQ(lastStatus, KRO_ERR_INVALID_INTERFACE);
    ExpectTheCameraToOpenAndSnap();
}

TEST_F(Waits, AbortReleasesBlockedCallers)
{
    UseSoftwareTrigger();
    ASSERT_EQ(kroSequenceSetup(session, 2, Buffers(2).data(), noSkips, false, false), KRO_SUCCESS);
    auto acquire = std::async(std::launch::async, kroSessionAcquire, session, false, nullptr);
    // A blocking acquisition counts as two waits, its own and its caller's. The wait for buffer 1
    // below makes the third.
    EXPECT_TRUE(AwaitWaits(2));
    auto wait = std::async(std::launch::async, kroSessionWaitBuffer, session, 1, KRO_WAIT_FRAME_TIMEOUT);
    EXPECT_TRUE(AwaitWaits(3));
    EXPECT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    EXPECT_EQ(acquire.get(), KRO_ERR_BUFFER_NOT_AVAILABLE);
    EXPECT_EQ(wait.get(), KRO_ERR_BUFFER_NOT_AVAILABLE);

    // The abort has dropped the trigger. Without it the snap would get a frame and finish before
    // the second abort.
    UseSoftwareTrigger();
    void* buffer = nullptr;
    auto snap = std::async(std::launch::async, kroSnap, session, &buffer);
    EXPECT_TRUE(AwaitWaits(2));
    EXPECT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    EXPECT_EQ(snap.get(), KRO_ERR_BUFFER_NOT_AVAILABLE);
}

// Another thread can cut an acquisition short before its first frame; the caller must hear of it.
TEST_F(Waits, AnAcquisitionThatAnotherThreadCutsShortSaysSo)
{
    const uint32_t skips[3] = {};
    std::vector<void*> buffers;
    const std::function<int32_t()> acquisitions[] = {
        [&] { return kroSessionAcquire(session, false, nullptr); },
        [&] { return kroSequenceSetup(session, 3, buffers.data(), skips, true, false); },
        [&] {
            void* own = nullptr;
            return kroSnap(session, &own);
        },
    };
    struct Cut {
        std::function<int32_t()> cut;
        int32_t outcome;
    };
    const Cut cuts[] = {
        {[&] { return kroSessionStopAcquisition(session); }, KRO_ERR_BUFFER_NOT_AVAILABLE},
        {[&] { return kroSessionAbort(session, &index); }, KRO_ERR_BUFFER_NOT_AVAILABLE},
        {[&] { return kroClose(interfaceId, true); }, KRO_ERR_INVALID_INTERFACE},
    };
    // Crosses three ways to acquire with three ways to cut, nine rounds in all. A stop and an
    // abort leave the session open and report a missing buffer; a close takes the interface away,
    // and the camera has to be opened again before the next round.
    for (const auto& acquisition : acquisitions) {
        for (const Cut& cut : cuts) {
            UseSoftwareTrigger();
            buffers = Buffers(3);
            ASSERT_EQ(kroSequenceSetup(session, 3, buffers.data(), skips, false, false), KRO_SUCCESS);
            auto acquiring = std::async(std::launch::async, acquisition);
            // The cut must hit an acquisition that is under way. If it came first, the acquisition
            // would start afterwards and wait for a trigger that never comes.
            ASSERT_TRUE(AwaitWaits(2));
            ASSERT_EQ(cut.cut(), KRO_SUCCESS);
            EXPECT_EQ(acquiring.get(), cut.outcome) << (&acquisition - acquisitions) << (&cut - cuts);
            if (cut.outcome == KRO_ERR_INVALID_INTERFACE) {
                Open();
                Use({});
            }
        }
    }

    // A ring has no end of its own but a stop; a close still takes it away.
    UseSoftwareTrigger();
    ASSERT_EQ(kroRingSetup(session, 2, Buffers(2).data(), 0, false), KRO_SUCCESS);
    auto ring = std::async(std::launch::async, kroSessionAcquire, session, false, nullptr);
    ASSERT_TRUE(AwaitWaits(2));
    ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    EXPECT_EQ(ring.get(), KRO_ERR_INVALID_INTERFACE);
}

TEST_F(Waits, CloseReleasesBlockedCallersAndTheCameraOpensAgain)
{
    UseSoftwareTrigger();
    void* buffers[2] = {};
    auto snap = std::async(std::launch::async, kroSnapArea, session, &buffers[0], 0, 0, 8, 16, 0);
    EXPECT_TRUE(AwaitWaits(2));
    auto grab = std::async(std::launch::async, kroGrab, session, &buffers[1], true);
    auto edge = WaitFor(KRO_SIGNAL_ISO_IN, 0);
    auto done = WaitFor(KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_DONE);
    auto aqdone = std::async(std::launch::async, kroSessionWaitAqdone, session);
    EXPECT_EQ(kroSessionWaitSignalAsync2(session, KRO_SIGNAL_ISO_IN, 1, 0, NewCallback, &calls), KRO_SUCCESS);
    // Seven waits: two for the blocked snap, and one each for the grab, the edge, the two waits
    // for the end of the acquisition, and the callback.
    EXPECT_TRUE(AwaitWaits(7));

    EXPECT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    ExpectTheCameraToOpenAndSnap();
    EXPECT_LT(snap.get(), 0);
    EXPECT_EQ(grab.get(), KRO_ERR_BUFFER_NOT_AVAILABLE);
    EXPECT_EQ(edge.get(), KRO_ERR_NOT_INITIALIZED);
    // The acquisition has ended, and it ended without an error of its own.
    EXPECT_EQ(done.get(), KRO_SUCCESS);
    EXPECT_EQ(aqdone.get(), KRO_SUCCESS);
    ASSERT_TRUE(AwaitCalls(1));
    EXPECT_EQ(lastStatus, KRO_ERR_NOT_INITIALIZED);
}

// The frame comes while the test holds the board, so the callback's wait is over only during the close,
// after the close has ended the open, and returns its success only once the close has returned.
TEST_F(Waits, OnceACloseHasReturnedItsCallbackIsCalledOnlyWithTheFailureThatEndsIt)
{
    StartTriggeredRing(2);
    ASSERT_EQ(kroSessionWaitSignalAsync2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_FRAME_DONE,
                                         KRO_SIGNAL_STATE_RISING, NewCallback, &calls),
              KRO_SUCCESS);
    ASSERT_TRUE(AwaitWaits(2));
    {
        // Holding the board fixes the order: the frame is pending in the handler, the close is
        // made and returns, and only when the scope ends can the handler go on. The callback must
        // then get the failure and not the frame's success.
        const BoardRef held = VORABoard::LookupAndAcquire(interfaceId);
        Trigger();
        // The interrupt handler has the frame, and waits for the board to end the wait with it.
        ASSERT_TRUE(Eventually([&] { return held->GetAccessManager().GetNumPending() == 1; }));
        closing = true;
        ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    }
    ASSERT_TRUE(Eventually([] { return lastStatus != KRO_SUCCESS; }));
    EXPECT_EQ(successesOnceClosing, 0u);
    EXPECT_EQ(lastStatus, KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(calls, 1u);
}

TEST_F(Waits, ACloseReturnsOnlyOnceACallbackOfItsOpenThatBeganBeforeItHasReturned)
{
    std::promise<void> entered;
    std::promise<void> resume;
    std::atomic<bool> closeReturned = false;
    // Starts as true, so the test passes only if the callback has run to this point and seen the
    // close still waiting.
    std::atomic<bool> closeReturnedDuringTheCall = true;
    react = [&] {
        if (calls == 0) {
            entered.set_value();
            resume.get_future().wait();
            closeReturnedDuringTheCall = closeReturned.load();
        }
        return 1;
    };
    // The line is already low, so the callback comes at once and without a trigger.
    ASSERT_EQ(
        kroSessionWaitSignalAsync2(session, KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_LOW, NewCallback, &calls),
        KRO_SUCCESS);
    entered.get_future().wait();
    auto close = std::async(std::launch::async, [&] {
        const int32_t closed = kroClose(interfaceId, true);
        closeReturned = true;
        return closed;
    });
    // The close is now known to be waiting for the call in flight, so finding that it has not
    // returned means something. Only then may the callback go on.
    ASSERT_TRUE(Eventually([] { return CallsInFlight::GetNumAwaited() == 1; }));
    EXPECT_FALSE(closeReturned);
    resume.set_value();

    EXPECT_EQ(close.get(), KRO_SUCCESS);
    EXPECT_FALSE(closeReturnedDuringTheCall);
    // The next wait fails, as a wait on an isolated line of an id that is unknown does.
    ASSERT_TRUE(AwaitCalls(2));
    EXPECT_EQ(lastStatus, KRO_ERR_INVALID_SIGNAL_TYPE);
    EXPECT_EQ(successesOnceClosing, 0u);
}

// A close inside a callback waits for no callback, so another callback of the open that it closes may still
// run when the camera opens again; what that one then does with its session must not reach the next open.
TEST_F(Waits, ACallbackEndsWithItsOpenAndNeverReachesTheNextOneWithTheSameIds)
{
    std::promise<void> entered;
    std::promise<void> resume;
    // Starts as 1, which is neither success nor the expected error, so a close that was never
    // tried would show.
    std::atomic<int32_t> closedByCallback = 1;
    react = [&] {
        if (calls == 0) {
            entered.set_value();
            resume.get_future().wait();
            closedByCallback = kroClose(session, false);
        }
        return 1;
    };
    StartTriggeredRing(2);
    ASSERT_EQ(kroSessionWaitSignalAsync2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_FRAME_DONE,
                                         KRO_SIGNAL_STATE_RISING, NewCallback, &calls),
              KRO_SUCCESS);
    ASSERT_TRUE(AwaitWaits(2));
    Trigger();
    entered.get_future().wait();

    const KroSessionId first = session;
    // The close must be made inside a callback: on the test's thread it would wait for the first
    // callback, which is itself held until resume is set after the reopening.
    Errand reopen{[&] {
        ReopenWithTheSameIds();
        StartTriggeredRing(2);
    }};
    ASSERT_EQ(
        kroSessionWaitSignalAsync2(session, KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_LOW, RunOnce, &reopen),
        KRO_SUCCESS);
    reopen.done.get_future().wait();
    ASSERT_EQ(session, first);
    // The first callback now closes by an id that is valid again but belongs to the next open. Its
    // close must fail, its next call must bring the error, and the new ring must still take a
    // frame without calling it back.
    resume.set_value();

    ASSERT_TRUE(AwaitCalls(2));
    EXPECT_EQ(lastStatus, KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(closedByCallback, KRO_ERR_INVALID_INTERFACE);
    Trigger();
    EXPECT_EQ(kroSessionWaitBuffer(session, 0, KRO_WAIT_FRAME_TIMEOUT), KRO_SUCCESS);
    EXPECT_EQ(calls, 2u);
}

class WaitsOnTwoCameras : public Waits {
protected:
    // The fixture is constructed before SetUp runs, so the second camera is there when the module
    // starts.
    WaitsOnTwoCameras() { options.cameras = 2; }

    /// Each closer's callback is called at once, since the line is low.
    static void CloseInCallbacks(std::vector<Closer>& closers)
    {
        // The latch is local, and the callbacks hold pointers to it and to the elements of the
        // vector. Waiting for every close below keeps the latch alive long enough, and the vector
        // must not be resized meanwhile.
        std::latch allUnderWay(static_cast<std::ptrdiff_t>(closers.size()));
        for (Closer& closer : closers) {
            closer.allUnderWay = &allUnderWay;
            ASSERT_EQ(kroSessionWaitSignalAsync2(closer.waitsOn, KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_LOW,
                                                 CloseWhenAllAreUnderWay, &closer),
                      KRO_SUCCESS);
        }
        for (Closer& closer : closers)
            EXPECT_EQ(closer.closed.get_future().get(), KRO_SUCCESS);
    }
};

// A close inside a callback waits for no callback, or a callback could not close its own open, and two that
// close each other's opens would wait for each other.
TEST_F(WaitsOnTwoCameras, ACloseInsideACallbackWaitsForNoCallback)
{
    // What goes wrong here is a deadlock, not a wrong value, so the test is given 60 seconds.
    const Watchdog watchdog(std::chrono::seconds(60), "a close inside a callback");
    KroInterfaceId secondInterface = 0;
    KroSessionId second = 0;
    ASSERT_NO_FATAL_FAILURE(OpenSecondCamera(secondInterface, second));

    // A promise cannot be copied, so the closers are made in place and then filled in, not listed
    // in braces.
    std::vector<Closer> own(1);
    own[0].waitsOn = session;
    own[0].closes = interfaceId;
    ASSERT_NO_FATAL_FAILURE(CloseInCallbacks(own));

    Open();
    // Each callback closes the open that the other one belongs to, while both are running. If
    // either close waited for callbacks, neither could return.
    std::vector<Closer> eachOthers(2);
    eachOthers[0].waitsOn = session;
    eachOthers[0].closes = secondInterface;
    eachOthers[1].waitsOn = second;
    eachOthers[1].closes = interfaceId;
    ASSERT_NO_FATAL_FAILURE(CloseInCallbacks(eachOthers));
}

TEST_F(Waits, ThreadsThatFightOverOneSessionAllGetAnAnswer)
{
    // Runs an action 30 times on its own thread. The statuses are ignored, since they depend on
    // how the threads interleave; what counts is that every call returns and the camera works
    // afterwards.
    const auto repeat = [](auto action) {
        return std::async(std::launch::async, [action] {
            for (int round = 0; round < 30; ++round)
                action();
        });
    };
    std::vector<void*> buffers = Buffers(3);
    // Each thread that acquires has its own buffer, and the fourth keeps aborting whatever the
    // others have started.
    const std::future<void> threads[] = {
        repeat([&] { kroSnap(session, &buffers[0]); }),
        repeat([&] { kroSnapArea(session, &buffers[1], 10, 16, 20, 64, 0); }),
        repeat([&] { kroGrabSetup(session, true), kroGrab(session, &buffers[2], true); }),
        repeat([&] { kroSessionWaitBuffer(session, 0, 1), kroSessionAbort(session, &index); }),
    };
    for (const auto& thread : threads)
        thread.wait();
    EXPECT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    ExpectTheCameraToOpenAndSnap();
}

} // namespace
} // namespace zkvora::test
