// A call that returns because an acquisition ended leaves nothing of that acquisition for the caller's next
// call to trip over, whichever thread ended it. The next call here is a change of the list, which takes no
// board and so does not queue behind the thread that is still stepping the unit down.

#include "RampCamera.h"
#include "Robustness/Threads/Watchdog.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "User/Board/VORAAcqUnit.h"

#include <functional>
#include <future>
#include <vector>

namespace zkvora::test {
namespace {

constexpr uint32_t kRounds = 1000;
constexpr uint32_t kImageBytes = 64 * 20;

class Endings : public RampCamera {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RampCamera::SetUp());
        buffers = Buffers(2);
        ASSERT_EQ(kroCreateBufList(1, &list), KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, buffers[0]), KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, kImageBytes), KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_COMMAND, KRO_COMMAND_STOP), KRO_SUCCESS);
    }

    /// A session lets go of a list that has changed, so every round configures it again.
    void Configure() const { ASSERT_EQ(kroSessionConfigure(session, list), KRO_SUCCESS); }

    /// The caller's next call.
    int32_t ChangeList() const
    {
        return kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, buffers[++changes % 2]);
    }

    KroBufferListId list = 0;
    std::vector<void*> buffers;
    mutable uint32_t changes = 0;
};

/// How an acquisition that ends by itself is started, and the call that returns at its end. Where that call
/// is a callback, the callback makes the next call.
struct OwnEnd {
    const char* name;
    std::function<int32_t(KroSessionId)> start;
    std::function<int32_t(KroSessionId)> awaitEnd;
};

std::promise<int32_t>* changedInCallback = nullptr;
std::function<int32_t()> changeInCallback;

uint32_t ChangeListWhenCalledBack(uint32_t, int32_t, uint32_t, void*)
{
    changedInCallback->set_value(changeInCallback());
    return 0;
}

class EndingsOfTheirOwn : public Endings, public testing::WithParamInterface<OwnEnd> {};

// Before, the thread that stopped the unit announced the stop before it let go of the list, and the calls
// that the announcement ended returned while the list still counted the session acquiring: 436 of 1,000
// synchronous acquisitions, and as many of the other calls.
TEST_P(EndingsOfTheirOwn, TheListChangesAtOnceAfterTheCallThatAwaitedTheEnd)
{
    changeInCallback = [&] { return ChangeList(); };
    uint32_t refused = 0;
    for (uint32_t round = 0; round < kRounds; ++round) {
        ASSERT_NO_FATAL_FAILURE(Configure());
        std::promise<int32_t> changed;
        changedInCallback = &changed;
        ASSERT_EQ(GetParam().start(session), KRO_SUCCESS) << round;
        if (GetParam().awaitEnd) {
            ASSERT_EQ(GetParam().awaitEnd(session), KRO_SUCCESS) << round;
            changed.set_value(ChangeList());
        }
        refused += changed.get_future().get() != KRO_SUCCESS;
    }
    EXPECT_EQ(refused, 0u);
}

int32_t AcquireInTheBackground(KroSessionId session)
{
    return kroSessionAcquire(session, true, nullptr);
}

bool EngineArmed()
{
    return (sim::Camera().Peek(Registers::ThirdGenFPGA::Arming::Offset) &
            Registers::ThirdGenFPGA::Arming::Busy) != 0;
}

// A change of the list that succeeds lets its caller free the memory that the list named, so it is refused
// while an engine may still write there. Here the test holds the board that the announcement of a stop hands
// to its waiters, which parks the stopping thread before it has stopped the engine. Before, the stop let go
// of the list as it announced itself, and the change succeeded under the running engine.
TEST_F(Endings, TheListChangesOnlyOnceTheEngineThatUsesItHasStopped)
{
    UseSoftwareTrigger();
    ASSERT_NO_FATAL_FAILURE(Configure());
    ASSERT_EQ(AcquireInTheBackground(session), KRO_SUCCESS);
    BoardRef board = VORABoard::LookupAndAcquire(session);
    ASSERT_TRUE(board);
    auto stopping = std::async(std::launch::async, [&] { return kroSessionStopAcquisition(session); });
    Status status = 0;
    board.GetAcqUnit().WaitForAcquisitionDone(KRO_SIGNAL_STATE_HIGH, KRO_WAIT_FOREVER, status);
    const bool armedAtTheAnnouncement = EngineArmed();
    const int32_t changedAtTheAnnouncement = ChangeList();
    board.Reset();
    EXPECT_EQ(stopping.get(), KRO_SUCCESS);
    EXPECT_TRUE(armedAtTheAnnouncement);
    EXPECT_EQ(changedAtTheAnnouncement, KRO_ERR_ACQUIRING);
    EXPECT_FALSE(EngineArmed());
    EXPECT_EQ(ChangeList(), KRO_SUCCESS);
}

int32_t AwaitTheEnd(KroSessionId session)
{
    return kroSessionWaitSignal2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_DONE,
                                 KRO_SIGNAL_STATE_HIGH, KRO_WAIT_FOREVER);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, EndingsOfTheirOwn,
    testing::Values(
        OwnEnd{"SynchronousAcquisition", [](KroSessionId) { return KRO_SUCCESS; },
               [](KroSessionId session) { return kroSessionAcquire(session, false, nullptr); }},
        OwnEnd{"WaitForTheEnd", AcquireInTheBackground, AwaitTheEnd},
        // These acquire into a list of their own; the next call is the next round's configuration.
        OwnEnd{"Snap", [](KroSessionId) { return KRO_SUCCESS; },
               [](KroSessionId session) {
                   void* buffer = nullptr;
                   return kroSnap(session, &buffer);
               }},
        OwnEnd{"SynchronousSequence", [](KroSessionId) { return KRO_SUCCESS; },
               [](KroSessionId session) {
                   void* buffers[1] = {};
                   const uint32_t skips[1] = {};
                   return kroSequenceSetup(session, 1, buffers, skips, true, false);
               }},
        OwnEnd{
            "CallbackAtTheEnd",
            [](KroSessionId session) { return kroSessionAcquire(session, true, ChangeListWhenCalledBack); },
            nullptr}),
    [](const testing::TestParamInfo<OwnEnd>& info) { return info.param.name; });

} // namespace
} // namespace zkvora::test

namespace zkvora::test {
namespace {

/// Another thread's call that ends an acquisition, and what it leaves to do before the next round.
struct Cut {
    const char* name;
    std::function<int32_t(KroInterfaceId, KroSessionId)> cut;
    bool closes;
};

/// A call that waits for what a running acquisition brings, and what it returns once the acquisition ends, by
/// a stop or abort and by a close. A waiter that starts the acquisition itself is not given one.
struct Waiter {
    const char* name;
    std::function<int32_t(KroSessionId)> wait;
    int32_t outcome;
    int32_t outcomeOnClose;
    bool startsItself = false;
};

class EndingsByAnotherThread : public Endings, public testing::WithParamInterface<std::tuple<Cut, Waiter>> {};

// Before, a wait that another thread's stop, abort or close ended returned before that thread had let go of
// the list, and before it had stopped the engine, which could go on writing into the buffers that the caller
// took to be free.
TEST_P(EndingsByAnotherThread, TheEngineHasStoppedAndTheListChangesAtOnceAfterTheWait)
{
    changeInCallback = [&] { return ChangeList(); };
    uint32_t refused = 0;
    uint32_t armed = 0;
    for (uint32_t round = 0; round < kRounds; ++round) {
        UseSoftwareTrigger();
        ASSERT_NO_FATAL_FAILURE(Configure());
        const auto& [cut, waiter] = GetParam();
        if (!waiter.startsItself) {
            ASSERT_EQ(AcquireInTheBackground(session), KRO_SUCCESS) << round;
        }
        auto waiting = std::async(std::launch::async, [&] {
            const int32_t waited = waiter.wait(session);
            armed += EngineArmed();
            return std::pair(waited, ChangeList());
        });
        ASSERT_TRUE(AwaitWaits(2));
        ASSERT_EQ(cut.cut(interfaceId, session), KRO_SUCCESS) << round;
        const auto [waited, changed] = waiting.get();
        EXPECT_EQ(waited, cut.closes ? waiter.outcomeOnClose : waiter.outcome) << round;
        refused += changed != KRO_SUCCESS;
        if (cut.closes) {
            ASSERT_NO_FATAL_FAILURE(Open());
            Use({});
        }
    }
    EXPECT_EQ(armed, 0u);
    EXPECT_EQ(refused, 0u);
}

constexpr uint32_t kPatience = 60'000;

const Cut cuts[] = {
    {"Stop", [](KroInterfaceId, KroSessionId session) { return kroSessionStopAcquisition(session); }, false},
    {"Abort",
     [](KroInterfaceId, KroSessionId session) {
         uint32_t index = 0;
         return kroSessionAbort(session, &index);
     },
     false},
    {"Close", [](KroInterfaceId interface, KroSessionId) { return kroClose(interface, true); }, true},
};

std::vector<uint8_t> destination(kImageBytes);

std::promise<std::pair<int32_t, int32_t>>* calledBackWith = nullptr;

uint32_t ChangeListWhenSignalled(uint32_t, int32_t status, KRO_SIGNAL_TYPE, uint32_t, void*)
{
    calledBackWith->set_value({status, changeInCallback()});
    return 0;
}

/// The callback makes the next call; a refusal stands in for the status that the callback was given.
int32_t AwaitACallback(KroSessionId session)
{
    std::promise<std::pair<int32_t, int32_t>> calledBack;
    calledBackWith = &calledBack;
    const int32_t queued =
        kroSessionWaitSignalAsync2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_FRAME_DONE,
                                   KRO_SIGNAL_STATE_RISING, ChangeListWhenSignalled, nullptr);
    if (queued != KRO_SUCCESS)
        return queued;
    const auto [status, changed] = calledBack.get_future().get();
    return changed == KRO_SUCCESS ? status : changed;
}

// The end ends the wait for it without an error of its own; a buffer that never came is not available, and
// an acquisition that a close cut short says so.
const Waiter waiters[] = {
    {"ForTheEnd", AwaitTheEnd, KRO_SUCCESS, KRO_SUCCESS},
    {"ForABuffer", [](KroSessionId session) { return kroSessionWaitBuffer(session, 0, kPatience); },
     KRO_ERR_BUFFER_NOT_AVAILABLE, KRO_ERR_BUFFER_NOT_AVAILABLE},
    {"InASynchronousAcquisition",
     [](KroSessionId session) { return kroSessionAcquire(session, false, nullptr); },
     KRO_ERR_BUFFER_NOT_AVAILABLE, KRO_ERR_INVALID_INTERFACE, true},
    {"ForACopy",
     [](KroSessionId session) { return kroSessionCopyBuffer(session, 0, destination.data(), true); },
     KRO_ERR_BUFFER_NOT_AVAILABLE, KRO_ERR_BUFFER_NOT_AVAILABLE},
    {"ForAnExamine",
     [](KroSessionId session) {
         uint32_t actual = 0;
         void* buffer = nullptr;
         return kroSessionExamineBuffer2(session, 0, &actual, &buffer);
     },
     KRO_ERR_BUFFER_NOT_AVAILABLE, KRO_ERR_BUFFER_NOT_AVAILABLE},
    {"ForAFrame", [](KroSessionId session) { return kroWaitFrameDone(session); },
     KRO_ERR_BUFFER_NOT_AVAILABLE, KRO_ERR_BUFFER_NOT_AVAILABLE},
    {"InASnap",
     [](KroSessionId session) {
         void* buffer = nullptr;
         return kroSnap(session, &buffer);
     },
     KRO_ERR_BUFFER_NOT_AVAILABLE, KRO_ERR_INVALID_INTERFACE, true},
    {"ForACallback", AwaitACallback, KRO_ERR_BUFFER_NOT_AVAILABLE, KRO_ERR_BUFFER_NOT_AVAILABLE},
};

INSTANTIATE_TEST_SUITE_P(Cuts, EndingsByAnotherThread,
                         testing::Combine(testing::ValuesIn(cuts), testing::ValuesIn(waiters)),
                         [](const testing::TestParamInfo<std::tuple<Cut, Waiter>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

} // namespace
} // namespace zkvora::test

namespace zkvora::test {
namespace {

class EndingsThatCallbacksMeet : public Endings {
protected:
    EndingsThatCallbacksMeet() { options.cameras = 2; }
};

std::function<void()> callbackCalls;

uint32_t CallAndStop(uint32_t, int32_t, KRO_SIGNAL_TYPE, uint32_t, void*)
{
    callbackCalls();
    return 0;
}

// An export that returns to its caller waits for the walk that ended its wait. A callback's calls, a call
// through another id of the same open, one with another camera's session, and the stop that the callback
// makes itself meet a stop or close of another thread's, and nothing may wait for a walk that waits for it.
TEST_F(EndingsThatCallbacksMeet, NoCallWaitsForAWalkThatWaitsForIt)
{
    KroInterfaceId secondInterface = 0;
    KroSessionId second = 0;
    ASSERT_NO_FATAL_FAILURE(OpenSecondCamera(secondInterface, second));
    const Watchdog watchdog(std::chrono::seconds(120),
                            "a callback that meets another thread's stop or close");
    for (uint32_t round = 0; round < kRounds / 4; ++round) {
        const bool closes = round % 2 != 0;
        std::promise<void> calledBack;
        callbackCalls = [&] {
            uint32_t acquiring = 0;
            uint32_t index = 0;
            KroInterfaceId interface = 0;
            kroSessionStatus(session, &acquiring, &index);
            kroInterfaceFromSession(session, &interface);
            kroSessionStatus(second, &acquiring, &index);
            kroSessionStopAcquisition(session);
            kroSessionStatus(session, &acquiring, &index);
            calledBack.set_value();
        };
        UseSoftwareTrigger();
        ASSERT_NO_FATAL_FAILURE(Configure());
        ASSERT_EQ(AcquireInTheBackground(session), KRO_SUCCESS) << round;
        ASSERT_EQ(kroSessionWaitSignalAsync2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_FRAME_DONE,
                                             KRO_SIGNAL_STATE_RISING, CallAndStop, nullptr),
                  KRO_SUCCESS);
        auto waiting = std::async(std::launch::async, [&] { return AwaitTheEnd(session); });
        ASSERT_TRUE(AwaitWaits(3)) << round;
        Trigger();
        EXPECT_EQ(closes ? kroClose(interfaceId, true) : kroSessionStopAcquisition(session), KRO_SUCCESS);
        calledBack.get_future().wait();
        waiting.get();
        if (closes) {
            ASSERT_NO_FATAL_FAILURE(Open());
            Use({});
        }
    }
    EXPECT_EQ(kroClose(secondInterface, true), KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
