/*
 * Lets threads wait on an acquisition unit for buffers, frame starts, line states or the end of an
 * acquisition, and checks which event ends which wait, with what status and in what order. The
 * test's thread holds the board; a waiter looks it up by id, gives it up while blocked and needs
 * it again to finish. The test therefore steps aside through WithoutBoard whenever a waiter has to
 * move. Block starts a waiter, Outcome collects its status and Do runs an operation on the test's
 * own thread. Suspending the interrupt handler holds its work back, so that events which would
 * race can be put in a fixed order.
 */
#include "User/Buffer/BufferListContainer.h"
#include "User/Interrupt/UserModeInterruptHandler.h"
#include "User/TriggerDrive/TriggerSettings.h"
#include "support/Allocations.h"
#include "support/Eventually.h"
#include "support/OpenedFrameGrabber.h"
#include "support/OpenedUnit.h"

#include <future>
#include <thread>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using enum ExecutionState;

// No wait that works runs this long; a lost wake-up ends as a time-out and not as a hang.
constexpr uint32_t kLong = 30'000;

/// Adds other threads that wait on the fixture's unit.
template <class Fixture>
class WithWaiters : public Fixture {
protected:
    using Operation = std::function<void(VORAAcqUnit&, Status&)>;

    UserModeInterruptHandler& Handler() { return this->Board().GetInterruptHandler(); }

    /// Starts the operation on a thread of its own and returns once that is blocked.
    std::future<Status> Block(Operation operation)
    {
        // Fetched while the test still has the board, because the poll below runs without it.
        UserModeInterruptHandler& handler = Handler();
        // Has to be read before the thread starts, or the new wait might already be in the count
        // and the poll would never see it grow.
        const uint32_t before = handler.GetNumQueuedWaits();
        // The id and the operation are copied, since the thread outlives this call. Its BoardRef
        // lasts until the operation returns.
        auto outcome = std::async(std::launch::async, [id = this->Unit().GetInterfaceId(), operation] {
            const BoardRef board = VORABoard::LookupAndAcquire(id);
            return StatusOf([&](Status& status) { operation(board.GetAcqUnit(), status); });
        });
        // The new thread cannot acquire the board, and so cannot queue its wait, until the test
        // gives it up.
        this->WithoutBoard(
            [&] { EXPECT_TRUE(Eventually([&] { return handler.GetNumQueuedWaits() > before; })); });
        return outcome;
    }

    Status Outcome(std::future<Status>& waiter)
    {
        // A released waiter needs the board to return from its wait. Waiting for it with the board
        // held would block both threads.
        this->WithoutBoard([&] { waiter.wait(); });
        return waiter.get();
    }

    static Operation ForBuffer(uint32_t number, uint32_t timeout = kLong)
    {
        return [=](VORAAcqUnit& unit, Status& status) {
            BufferNumber wanted(number);
            unit.WaitForBuffer(wanted, timeout, true, status);
        };
    }

    static Operation ForLine(TriggerPinType type, uint32_t line, KRO_SIGNAL_STATE state,
                             uint32_t timeout = kLong)
    {
        return [=](VORAAcqUnit& unit, Status& status) {
            unit.WaitForTriggerState(type, line, state, timeout, status);
        };
    }

    // Is an operation itself, unlike the two functions above, which build one; it is passed
    // without being called.
    static void ForDone(VORAAcqUnit& unit, Status& status)
    {
        unit.WaitForAcquisitionDone(KRO_SIGNAL_STATE_HIGH, kLong, status);
    }

    Status Do(const Operation& operation)
    {
        return StatusOf([&](Status& status) { operation(this->Unit(), status); });
    }
};

class Waits : public WithWaiters<OpenedUnit> {
protected:
    void StartRing(uint32_t buffers = 4)
    {
        ConfigureRing(buffers);
        // A failed assertion here leaves only this helper, and the calling test goes on.
        ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    }
};

TEST_F(Waits, OneFrameReleasesItsWaitersInOrderAndNobodyElse)
{
    StartRing();
    std::string order;
    const auto signing = [&](char name) {
        // Signs only once its wait has returned and it has the board again, so the waiters can
        // share the string without a lock.
        return Block([&order, name](VORAAcqUnit& unit, Status& status) {
            ForBuffer(0)(unit, status);
            order += name;
        });
    };
    // One step brings buffer 0 only. This wait for buffer 1 stays queued until the stop ends it
    // with an error.
    auto later = Block(ForBuffer(1));
    // Block returns only when its waiter is queued, and a braced list is evaluated from left to
    // right, so the waits queue as a, b, c.
    std::array waiters{signing('a'), signing('b'), signing('c')};
    auto frameStart = Block([](VORAAcqUnit& unit, Status& status) { unit.WaitForFrameStart(kLong, status); });

    sim::Camera().Step();
    for (auto& waiter : waiters)
        EXPECT_EQ(Outcome(waiter), KRO_SUCCESS);
    EXPECT_EQ(Outcome(frameStart), KRO_SUCCESS);
    EXPECT_EQ(order, "abc");

    EXPECT_EQ(GoTo(Stopped), KRO_SUCCESS);
    EXPECT_EQ(Outcome(later), KRO_ERR_BUFFER_NOT_AVAILABLE);
}

TEST_F(Waits, ASequenceStopsByItselfAndCanBeRestartedByItsWaiter)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    ConfigureSequence(3);
    for (int round = 0; round < 10; ++round) {
        ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
        ASSERT_EQ(Do(ForDone), KRO_SUCCESS);
        // The end of the acquisition is announced before the state has changed, so the state is
        // checked only after the transition.
        Unit().AwaitTransition();
        ASSERT_EQ(State(), Stopped);
        Status status = 0;
        // Three buffers numbered from 0 end at 2, in every round, so a restart begins the count
        // again.
        EXPECT_EQ(Unit().GetLastBufferNum(status), BufferNumber(2));
    }
}

// The walk down announces each step with the state it started from, so a step missed is never made up for.
TEST_F(Waits, AStepThatAWaiterTakesReachesTheOtherWaitersBeforeItsNextStep)
{
    StartRing();
    // A state that the unit has already left, so the value compared below has to come from the
    // waiter.
    ExecutionState seen = Created;
    auto done = Block([&seen](VORAAcqUnit& unit, Status& status) {
        ForDone(unit, status);
        seen = unit.GetExecutionState();
    });
    // Wakes on buffer 0 and walks the unit down on its own thread. Leaving Running releases the
    // other waiter, which has to get the board before the walk takes its next step.
    auto closing = Block([](VORAAcqUnit& unit, Status& status) {
        ForBuffer(0)(unit, status);
        unit.ChangeExecutionState(Initialized, status);
    });

    sim::Camera().Step();
    EXPECT_EQ(Outcome(closing), KRO_SUCCESS);
    EXPECT_EQ(Outcome(done), KRO_SUCCESS);
    EXPECT_EQ(seen, Running) << "the stop is announced before it is taken";
    EXPECT_EQ(State(), Initialized);
}

TEST_F(Waits, AnAcquisitionErrorReachesEveryWaiterAndStopsTheUnit)
{
    StartRing();
    auto buffer = Block(ForBuffer(0));
    auto done = Block(ForDone);
    sim::Camera().Raise(sim::Fault::FifoOverflow);
    // Both waits end with the fault's own status, not with the one an ordinary stop gives a buffer
    // wait, and the unit stops without being told to.
    EXPECT_EQ(Outcome(buffer), KRO_ERR_FIFO_OVERFLOW);
    EXPECT_EQ(Outcome(done), KRO_ERR_FIFO_OVERFLOW);
    EXPECT_EQ(State(), Stopped);
}

TEST_F(Waits, AMarkedEngineStopIsHeldBackWhileTheHandlerIsSuspended)
{
    StartRing();
    Handler().Suspend();
    // Only marks the stop. With the handler suspended nobody acts on the mark, so the wait for the
    // unit to leave Running times out; after the resume the same mark ends the acquisition.
    Unit().NotifyAcquisitionEngineStopped();
    EXPECT_EQ(Do([](VORAAcqUnit& unit, Status& s) { unit.WaitForRunning(KRO_SIGNAL_STATE_LOW, 20, s); }),
              kStatusTimeout);
    Handler().Resume();
    EXPECT_EQ(Do(ForDone), KRO_SUCCESS);
}

TEST_F(Waits, ClosingTheUnitEndsThemAndAUnitBelowInitializedRefusesThem)
{
    const Operation forEdge = ForLine(TriggerPinType::IsolatedInput, 0, KRO_SIGNAL_STATE_RISING);
    // The unit has not reached Initialized yet, so the wait is refused at once and never queued.
    EXPECT_EQ(Do(forEdge), KRO_ERR_NOT_INITIALIZED);

    StartRing();
    auto edge = Block(forEdge);
    auto buffer = Block(ForBuffer(0));
    Close();
    // The close ends both waits, with different statuses: the edge wait learns that the unit is
    // down, the buffer wait that its buffer will not come.
    EXPECT_EQ(edge.get(), KRO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(buffer.get(), KRO_ERR_BUFFER_NOT_AVAILABLE);
}

TEST_F(Waits, AClosedUnitThatItsWaiterRestartedIsDeletedOnlyWhenThatHasLeft)
{
    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    // Kept from before the close, since the test goes on polling it afterwards.
    UserModeInterruptHandler& handler = Handler();
    const uint32_t id = Unit().GetInterfaceId();
    const Operation forEdge = ForLine(TriggerPinType::IsolatedInput, 0, KRO_SIGNAL_STATE_RISING);
    bool left = false;
    // The close ends the first edge wait. The waiter then initializes the unit again and waits a
    // second time, which the reopening has to end. The errors of the waits go to a status of their
    // own, so only the state changes count in the result.
    auto stubborn = Block([&](VORAAcqUnit& unit, Status& status) {
        for (int round = 0; round < 2; ++round) {
            StatusOf([&](Status& own) { forEdge(unit, own); });
            unit.ChangeExecutionState(Initialized, status);
        }
        left = true;
    });
    Close();
    // Makes sure the second wait is queued on the closed unit before the board is opened again.
    ASSERT_TRUE(Eventually([&] { return handler.GetNumQueuedWaits() == 1; }));

    Status status = KRO_SUCCESS;
    const BoardRef reopened = VORABoard::OpenByIndex(0, 0, status);
    ASSERT_EQ(status, KRO_SUCCESS);
    EXPECT_EQ(reopened.GetAcqUnit().GetInterfaceId(), id);
    // Read as soon as the open returns: it must not return while the old waiter is still inside
    // the closed unit.
    ASSERT_TRUE(left);
    EXPECT_EQ(stubborn.get(), KRO_SUCCESS);
}

// The camera's acquisition engine is the next open's once this one is closed: a caller that still holds the
// closed unit may walk it up again, but never as far as handing the engine its buffers.
TEST_F(Waits, AClosedUnitThatItsWaiterClimbsAgainNeverProgramsTheCamera)
{
    StartRing();
    const Operation forEdge = ForLine(TriggerPinType::IsolatedInput, 0, KRO_SIGNAL_STATE_RISING);
    // Starts too high on purpose, so the comparison at the end fails unless the waiter gets to
    // store the state it reached.
    ExecutionState reached = Running;
    std::vector<uint8_t> memory;
    auto stubborn = Block([&](VORAAcqUnit& unit, Status& status) {
        // The close ends this wait with an error, which is kept out of the status that the later
        // calls use.
        StatusOf([&](Status& own) { forEdge(unit, own); });
        // The close has taken the settings back to the camera file's, so the list is made for those.
        unit.Configure(nullptr, false, status);
        const uint32_t size = unit.CalcImageGeometry(status);
        const ImageLayout layout{
            .rowPixels = unit.GetAttributeValue<uint32_t>(KRO_ATTR_ROWPIXELS, status),
            .bytesPerPixel = unit.GetAttributeValue<uint32_t>(KRO_ATTR_BYTESPERPIXEL, status),
            .bufferXOffset = unit.GetAttributeValue<uint32_t>(KRO_ATTR_XOFF_BUFFER, status),
            .bufferYOffset = unit.GetAttributeValue<uint32_t>(KRO_ATTR_YOFF_BUFFER, status)};
        const BufferListRef list = FindBufferList(CreateBufferList(1, status));
        // Room for the image and for the offset at which it starts. The vector is declared outside
        // the waiter, so the memory outlives the list that points into it.
        memory.resize(size + layout.ImageOffset());
        list->SetBufferSize(size, status);
        list->SetElement(0, BufferKey::Address,
                         reinterpret_cast<uintptr_t>(memory.data()) + layout.ImageOffset(), status);
        list->SetElement(0, BufferKey::Command, BufferData::kCommandLoop, status);
        unit.Configure(list, true, status);
        // Asks for everything up to Running; the climb has to fail before BoardConfigured.
        unit.ChangeExecutionState(Running, status);
        reached = unit.GetExecutionState();
    });
    Close();

    EXPECT_EQ(stubborn.get(), KRO_ERR_INVALID_INTERFACE);
    EXPECT_LT(reached, BoardConfigured);
}

TEST_F(Waits, ADestinationThatIsDisposedOfLastsUntilItsCopyIsDone)
{
    StartRing();
    Status status = KRO_SUCCESS;
    BufferManager& buffers = *BufferManager::Instance();
    const uintptr_t destination = buffers.Allocate(Unit().CalcImageGeometry(status), false, &Unit(), status);
    // Waits for buffer 0 and then copies it to the destination, which is in use from the start of
    // the wait.
    auto grab = Block([&](VORAAcqUnit& unit, Status& own) {
        BufferNumber actual;
        uint32_t index = 0;
        unit.Grab(BufferNumber(0), reinterpret_cast<void*>(destination), actual, index, OverwriteMode::Fail,
                  own);
    });

    // Freeing succeeds at once but only marks the buffer: it is Freed while the grab still needs
    // it and Vacant when the copy is done.
    EXPECT_TRUE(FreeBuffer(destination));
    EXPECT_EQ(buffers.StateOf(destination), BufferManager::State::Freed);
    sim::Camera().Step();
    EXPECT_EQ(Outcome(grab), KRO_SUCCESS);
    EXPECT_EQ(buffers.StateOf(destination), BufferManager::State::Vacant);
}

TEST_F(Waits, ATimeOutIsForgivenWhenTheEngineHasStoppedButTheStateHasNotFollowed)
{
    ConfigureSequence(1);
    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    const Operation look = [](VORAAcqUnit& unit, Status& status) {
        unit.WaitForAcquisitionDone(KRO_SIGNAL_STATE_HIGH, 0, status);
    };
    // The engine is still waiting for its step, so a look that does not wait times out.
    EXPECT_EQ(Do(look), kStatusTimeout);

    // The one step completes the sequence and stops the engine, but the suspended handler cannot
    // bring the state down. The same look now succeeds while the state is still Running.
    Handler().Suspend();
    sim::Camera().Step();
    EXPECT_EQ(Do(look), KRO_SUCCESS);
    EXPECT_EQ(State(), Running);
    Handler().Resume();
}

// The handler hears of the frame only after the stop has ended the wait, which then finds its buffer there.
TEST_F(Waits, ABufferThatArrivedAsTheUnitStoppedEndsItsWaitWithSuccess)
{
    StartRing();
    auto acquired = Block(ForBuffer(0));
    // Comes after the wait is queued and before the frame, so the frame cannot release the waiter
    // by way of the handler.
    Handler().Suspend();
    sim::Camera().Step();
    EXPECT_EQ(GoTo(Stopped), KRO_SUCCESS);
    EXPECT_EQ(Outcome(acquired), KRO_SUCCESS);
    Handler().Resume();
}

// The wait's deadline passes before the frame comes: the board is lent to the waiter until it blocks, and
// taken back before the waiter, past its deadline, can have it again, so the frame comes after the deadline
// and before the waiter looks once more.
TEST_F(Waits, ABufferThatArrivedAtTheDeadlineEndsItsWaitWithSuccess)
{
    StartRing();
    Handler().Suspend();
    // Passes on the waiter's thread id, which the test needs to lend it the board. It is set
    // before the waiter asks for the board, or each would wait for the other.
    std::promise<uint32_t> waiterThread;
    auto acquired = std::async(std::launch::async, [&, id = Unit().GetInterfaceId()] {
        waiterThread.set_value(tThreadUtility::getCurrentThreadId());
        const BoardRef board = VORABoard::LookupAndAcquire(id);
        return StatusOf([&](Status& status) { ForBuffer(0, 0)(board.GetAcqUnit(), status); });
    });
    Board().GetAccessManager().TransferAccess(waiterThread.get_future().get());
    sim::Camera().Step();
    EXPECT_EQ(Outcome(acquired), KRO_SUCCESS);
    Handler().Resume();
}

TEST_F(Waits, ATimeOutLeavesNothingQueuedAndTheFrameStartInterruptOff)
{
    StartRing();
    // Taken with the ring running and compared again at the end, so that only the waits in between
    // are measured.
    const uint32_t queued = Handler().GetNumQueuedWaits();
    EXPECT_EQ(Do(ForBuffer(0, 1)), kStatusTimeout);

    // Only the first user switches the interrupt on, so a use left behind would make the second wait silent.
    const auto writesOfAWait = [&] {
        // The log is cleared first, so it holds the register writes of one timed-out wait.
        sim::Camera().ClearLog();
        EXPECT_EQ(Do([](VORAAcqUnit& unit, Status& s) { unit.WaitForFrameStart(1, s); }), kStatusTimeout);
        return sim::Camera().Writes();
    };
    const auto first = writesOfAWait();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(writesOfAWait(), first);
    EXPECT_EQ(Handler().GetNumQueuedWaits(), queued);
}

TEST_F(Waits, AnInputIsWatchedForEdgesAndLevels)
{
    constexpr TriggerPinType kInput = TriggerPinType::IsolatedInput;
    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    // A level wait looks at the line at once: the input is low, so even a time-out of 0 succeeds
    // for low and fails for high.
    EXPECT_EQ(Do(ForLine(kInput, 1, KRO_SIGNAL_STATE_LOW, 0)), KRO_SUCCESS);
    EXPECT_EQ(Do(ForLine(kInput, 1, KRO_SIGNAL_STATE_HIGH, 0)), kStatusTimeout);

    auto rising = Block(ForLine(kInput, 1, KRO_SIGNAL_STATE_RISING));
    auto falling = Block(ForLine(kInput, 1, KRO_SIGNAL_STATE_FALLING));
    sim::Camera().SetIsolatedInput(1, true);
    EXPECT_EQ(Outcome(rising), KRO_SUCCESS);
    // The rising edge ends only the wait for it; the one for the falling edge is still queued.
    EXPECT_EQ(Handler().GetNumQueuedWaits(), 1u);
    sim::Camera().SetIsolatedInput(1, false);
    EXPECT_EQ(Outcome(falling), KRO_SUCCESS);
}

TEST_F(Waits, FramesReachTheirWaiterWithoutAllocating)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    StartRing();
    Status status = 0;
    const auto awaitFrames = [&](int frames) {
        while (frames-- > 0) {
            BufferNumber next = BufferNumber::Next();
            Unit().WaitForBuffer(next, kLong, true, status);
        }
    };
    // Lets whatever grows with the first frames do so before the allocations are counted.
    awaitFrames(10);
    const uint64_t allocations = AllocationCount();
    awaitFrames(50);
    EXPECT_EQ(AllocationCount(), allocations);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Waits, ShortTimeOutsSurviveStartsAndStopsThatMeetASequencesOwnEnd)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    const auto impatient = [id = Unit().GetInterfaceId()](std::stop_token stop) {
        for (uint32_t turn = 0; !stop.stop_requested(); ++turn) {
            // Taken afresh on every turn and let go at its end, which gives the test's thread and
            // the other waiters their chance at the board.
            const BoardRef board = VORABoard::LookupAndAcquire(id);
            VORAAcqUnit& unit = board.GetAcqUnit();
            // Alternates between 0 and 1 while the kind of wait goes round in threes, so six turns
            // cover every pairing.
            const uint32_t timeout = turn & 1;
            Status status = 0;
            if (turn % 3 == 0)
                ForBuffer(BufferNumber::Next().Value(), timeout)(unit, status);
            else if (turn % 3 == 1)
                unit.WaitForFrameStart(timeout, status);
            else
                unit.WaitForAcquisitionDone(KRO_SIGNAL_STATE_RISING, timeout, status);
            // A stop may cut a buffer wait short, so its status is allowed beside success and a
            // time-out. Any other status fails the test and ends this waiter.
            ASSERT_TRUE(status == KRO_SUCCESS || status == kStatusTimeout ||
                        status == KRO_ERR_BUFFER_NOT_AVAILABLE)
                << std::hex << status;
        }
    };
    ConfigureSequence(2);
    std::array waiters{std::jthread(impatient), std::jthread(impatient), std::jthread(impatient)};

    for (uint32_t round = 0; round < 60; ++round) {
        EXPECT_EQ(GoTo(Running), KRO_SUCCESS);
        // The sequence delivers buffers 0 and 1. In every third round the test waits for buffer 2,
        // which never comes, so that wait meets the sequence's own end. The status is ignored.
        Do(ForBuffer(round % 3));
        EXPECT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);
    }
    // Replacing the jthreads asks each one to stop and joins it. They need the board to finish
    // their turn, so the test must not hold it here.
    WithoutBoard([&] { waiters = {}; });
    EXPECT_EQ(Handler().GetNumQueuedWaits(), 0u);
}

TEST_F(Waits, EachTriggerGivesOneFrame)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    Status status = 0;
    for (const TriggerPinType type : {TriggerPinType::Software, TriggerPinType::IsolatedInput}) {
        Unit().SetTrigger({.type = type, .action = TriggerAction::Buffer}, status);
        StartRing();
        for (uint32_t frame = 0; frame < 3; ++frame) {
            if (type == TriggerPinType::Software)
                Kernel::MorvaleSendSoftwareTrigger(Unit().GetDeviceHandle(), 0, status);
            // Raised in both passes: it is the trigger in the second, while in the first it must
            // not add a frame to the software trigger's.
            sim::Camera().SetIsolatedInput(0, true);
            EXPECT_EQ(Do(ForBuffer(frame)), KRO_SUCCESS);
            sim::Camera().SetIsolatedInput(0, false);
            // A surplus frame would be finished by now and would push the last buffer number past
            // this one.
            sim::Camera().WaitUntilIdle();
            EXPECT_EQ(Unit().GetLastBufferNum(status), BufferNumber(frame));
        }
        // Takes the unit down again so that the next pass can set another trigger.
        EXPECT_EQ(GoTo(Initialized), KRO_SUCCESS);
    }
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Waits, UnloadingEndsARunningRingAndItsWaiters)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    StartRing();
    // With no time-out and no edge coming, only the unloading can end this wait.
    auto waiter = Block(ForLine(TriggerPinType::IsolatedInput, 0, KRO_SIGNAL_STATE_RISING, KRO_WAIT_FOREVER));
    LeaveOpen();
    StopModule();
    EXPECT_EQ(waiter.get(), KRO_ERR_NOT_INITIALIZED);
}

using BusLineWaits = WithWaiters<OpenedFrameGrabber>;

TEST_F(BusLineWaits, ExternalAndKOLBLinesInterruptTheirOwnWaiters)
{
    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    auto external = Block(ForLine(TriggerPinType::External, 2, KRO_SIGNAL_STATE_RISING));
    auto kolb = Block(ForLine(TriggerPinType::KOLB, 2, KRO_SIGNAL_STATE_RISING));

    // The line's level, its interrupt bit and the summary bit must all be in place before the
    // interrupt is raised, because the handler reads them then.
    bus.Poke(KOLBInputStatus::Offset, 1 << 2);
    bus.Poke(KOLBIntStatus::Offset, 1 << 2);
    bus.Poke(IntStatus::Offset, IntStatus::TriggerLines);
    bus.RaiseInterrupt();
    EXPECT_EQ(Outcome(kolb), KRO_SUCCESS);
    EXPECT_EQ(Handler().GetNumQueuedWaits(), 1u);

    bus.Poke(TriggerInputStatus::Offset, 1 << 2);
    bus.Poke(TTLIntStatus::Offset, 1 << 2);
    bus.Poke(IntStatus::Offset, IntStatus::TriggerLines);
    bus.RaiseInterrupt();
    EXPECT_EQ(Outcome(external), KRO_SUCCESS);
}

TEST_F(BusLineWaits, ALevelReachedWhileArmingIsNotMissed)
{
    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    bus.onWrite = [&](sim::RegisterWrite write) {
        if (write.offset == TTLIntEnable::Offset)
            bus.Poke(TriggerInputStatus::Offset, 1);
    };
    EXPECT_EQ(Do(ForLine(TriggerPinType::External, 0, KRO_SIGNAL_STATE_HIGH, 0)), KRO_SUCCESS);
    // The wait switches the line's interrupt off again on its way out.
    EXPECT_EQ(bus.Peek(TTLIntEnable::Offset), TTLIntEnable::Line0.off);
}

} // namespace
} // namespace zkvora::test
