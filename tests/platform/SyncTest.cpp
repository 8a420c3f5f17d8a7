#include "Shared/Sync.h"

#include "Platform/Thread.h"
#include "PlatformHost/InterruptContext.h"
#include "PlatformHost/Probe.h"
#include "Shared/Thread.h"
#include "support/Allocations.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zkvora {
namespace {

/// True once the thread that wrote its id sleeps in the kernel, so that setting what it waits for has to
/// wake it, or once `done` is set; false if neither happens within seconds.
bool AwaitSleep(const std::atomic<pid_t>& thread, const std::atomic<bool>* done = nullptr)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (done && *done)
            return true;
        if (const pid_t id = thread.load(); id != 0) {
            std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The state follows the thread's name, which is in parentheses.
            const auto nameEnd = line.rfind(')');
            if (nameEnd != std::string::npos && line.size() > nameEnd + 2 && line[nameEnd + 2] == 'S')
                return true;
        }
        std::this_thread::yield();
    }
    return false;
}

/// How often the calling thread passed the point, among the records.
std::size_t PointsOfThisThread(const std::vector<host::probe::Record>& records, host::probe::Point point)
{
    const uint32_t self = tThreadUtility::getCurrentThreadId();
    return static_cast<std::size_t>(std::ranges::count_if(records, [&](const host::probe::Record& record) {
        return record.thread == self && record.point == point;
    }));
}

TEST(Sync, AutoResetEventCoalescesAndTimesOut)
{
    const AutoResetEvent event;
    event.Set();
    event.Set();
    EXPECT_TRUE(event.Wait(0));

    Status status = KRO_SUCCESS;
    EXPECT_FALSE(event.Wait(2, status));
    EXPECT_EQ(status, kStatusTimeout);
}

TEST(Sync, ManualResetEventStaysSetUntilReset)
{
    const ManualResetEvent event;
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(Sync, SemaphoreStopsAtItsMaximum)
{
    const Semaphore semaphore({.initial = 1, .maximum = 2});
    semaphore.Release();
    semaphore.Release();
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_FALSE(semaphore.Wait(0));
}

TEST(Sync, SemaphoreLosesNoReleaseAmongManyWaiters)
{
    constexpr int kWaiters = 4;
    constexpr int kRounds = 2000;
    const Semaphore semaphore;
    {
        std::vector<std::jthread> waiters;
        for (int i = 0; i < kWaiters; ++i) {
            waiters.emplace_back([&] {
                for (int round = 0; round < kRounds; ++round)
                    semaphore.Wait();
            });
        }
        for (int i = 0; i < kWaiters * kRounds; ++i)
            semaphore.Release();
    }
    EXPECT_FALSE(semaphore.Wait(0));
}

TEST(Sync, AMutexThatAnotherThreadHoldsIsRefusedAtOnceForATimeOutOf0)
{
    const Mutex mutex;
    const AutoResetEvent taken;
    const AutoResetEvent done;
    std::jthread holder([&] {
        const SyncLock lock(mutex);
        taken.Set();
        done.Wait();
    });
    ASSERT_TRUE(taken.Wait(10'000));

    Status status = KRO_SUCCESS;
    host::probe::Start();
    {
        const SyncLock refused(mutex.Get(), &status, 0);
    }
    const std::vector<host::probe::Record> records = host::probe::Stop();
    EXPECT_EQ(status, kStatusTimeout);
    EXPECT_EQ(PointsOfThisThread(records, host::probe::Point::MutexBlocked), 0u);

    done.Set();
    holder.join();
    status = KRO_SUCCESS;
    const SyncLock free(mutex.Get(), &status, 0);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST(Sync, KernelTokenReachesTheEventAndOutlivesIt)
{
    Status status = KRO_SUCCESS;
    std::optional<AutoResetEvent> user(std::in_place);
    const iSync::tKernelToken token = user->GetKernelToken(status);
    const AutoResetEvent kernel(token, status);
    ASSERT_EQ(status, KRO_SUCCESS);

    kernel.Set();
    EXPECT_TRUE(user->Wait(0));

    user.reset();
    kernel.Set();
    EXPECT_FALSE(AutoResetEvent(token, status).IsOpen());
    EXPECT_EQ(status, kStatusBadPointer);
}

TEST(Sync, FailedOpenIsReportedAndItsWaitsFail)
{
    Status status = KRO_SUCCESS;
    const test::FailAllocation fault(1);
    const AutoResetEvent event(status);
    EXPECT_EQ(status, kStatusOutOfMemory);
    event.Set();
    EXPECT_FALSE(event.Wait());
}

TEST(Sync, ThreadSetByADeferredInterruptPassWakesWhenThePassEnds)
{
    using host::probe::Point;
    const AutoResetEvent event;
    std::atomic<pid_t> waiterId{0};
    std::atomic<bool> passEnded{false};
    bool sawTheWholePass = false;
    std::jthread waiter([&] {
        waiterId = gettid();
        event.Wait();
        sawTheWholePass = passEnded;
    });
    ASSERT_TRUE(AwaitSleep(waiterId));
    std::vector<host::probe::Record> inThePass;
    host::probe::Start();
    {
        const host::DeferredInterruptPass pass;
        event.Set();
        inThePass = host::probe::Stop();
        passEnded = true;
        host::probe::Start();
    }
    const std::vector<host::probe::Record> atItsEnd = host::probe::Stop();
    waiter.join();
    // The set makes no wake-up call; the end of the pass makes it.
    EXPECT_EQ(PointsOfThisThread(inThePass, Point::WakingSleepers), 0u);
    EXPECT_EQ(PointsOfThisThread(inThePass, Point::Set), 1u);
    EXPECT_EQ(PointsOfThisThread(atItsEnd, Point::WakingSleepers), 1u);
    EXPECT_TRUE(sawTheWholePass);
}

TEST(Sync, DeferredInterruptPassThatWaitsFirstWakesWhomItSet)
{
    /// The locks that the answering thread holds until it is asked, the events that ask and answer, and the
    /// thread.
    struct Peer : iThread {
        Mutex mutex;
        host::PassMutex passMutex;
        AutoResetEvent request;
        AutoResetEvent answer;
        std::atomic<pid_t> id{0};
        std::atomic<bool> asked{false};
        ThreadHandle thread;

        void threadMain(iThreadController*) override
        {
            const SyncLock lock(mutex);
            const std::scoped_lock busLock(passMutex);
            id = gettid();
            // Should the wake-up stay held, the time-out ends the wait, and the test.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            asked = request.Wait(10'000) && std::chrono::steady_clock::now() < giveUp;
            answer.Set();
        }
    };
    // Each way in which a pass may wait for the thread that it has set.
    const std::vector<std::pair<const char*, void (*)(Peer&)>> waits{
        {"an event", [](Peer& peer) { EXPECT_TRUE(peer.answer.Wait(10'000)); }},
        {"a mutex", [](Peer& peer) { const SyncLock lock(peer.mutex); }},
        {"the bus lock of a simulated camera",
         [](Peer& peer) { const std::scoped_lock lock(peer.passMutex); }},
        {"the end of its thread", [](Peer& peer) { peer.thread->waitForExit(nullptr); }},
    };
    for (const auto& [what, wait] : waits) {
        SCOPED_TRACE(what);
        Peer peer;
        Status status = KRO_SUCCESS;
        peer.thread = StartThread(peer, status);
        ASSERT_TRUE(peer.thread);
        ASSERT_TRUE(AwaitSleep(peer.id));
        {
            const host::DeferredInterruptPass pass;
            peer.request.Set();
            wait(peer);
        }
        peer.thread.reset();
        EXPECT_TRUE(peer.asked);
    }
}

/// The wake-up calls that the calling thread makes as an interrupt arrives.
std::size_t WakeUpsAsAnInterruptArrives()
{
    host::probe::Start();
    host::AnnounceInterrupt();
    return PointsOfThisThread(host::probe::Stop(), host::probe::Point::WakingEarly);
}

TEST(Sync, AnInterruptWakesAsItArrivesWhoHasLongSleptOnWhatItsPassesSetAndOnWhatFollowed)
{
    // As the driver's interrupt handler and a caller that waits for a frame.
    const AutoResetEvent interrupt;
    const AutoResetEvent frame;
    std::atomic<pid_t> handlerId{0};
    std::atomic<pid_t> waiterId{0};
    std::atomic<int> frames{0};
    std::jthread handler([&] {
        handlerId = gettid();
        for (int round = 0; round < 2 && interrupt.Wait(10'000); ++round)
            frame.Set();
    });
    std::jthread waiter([&] {
        waiterId = gettid();
        while (frame.Wait(10'000) && ++frames < 2) {
        }
    });
    ASSERT_TRUE(AwaitSleep(handlerId));
    ASSERT_TRUE(AwaitSleep(waiterId));
    {
        const host::DeferredInterruptPass pass;
        interrupt.Set();
    }
    while (frames == 0)
        std::this_thread::yield();
    ASSERT_TRUE(AwaitSleep(handlerId));
    ASSERT_TRUE(AwaitSleep(waiterId));
    // Long enough for the sleeps to count as long ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

    EXPECT_EQ(WakeUpsAsAnInterruptArrives(), 2u);
    // Woken for nothing, both sleep again until what they wait for is set, and are not woken early again
    // until then.
    EXPECT_TRUE(AwaitSleep(handlerId));
    EXPECT_TRUE(AwaitSleep(waiterId));
    EXPECT_EQ(frames, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(WakeUpsAsAnInterruptArrives(), 0u);
    {
        const host::DeferredInterruptPass pass;
        interrupt.Set();
    }
    waiter.join();
    EXPECT_EQ(frames, 2);
}

TEST(Sync, ASleeperWokenAsAnInterruptArrivesStillTakesWhatThePassSetOnlyWhenThePassEnds)
{
    // As the driver's interrupt handler, which the next interrupt's pass sets again.
    const AutoResetEvent interrupt;
    {
        const host::DeferredInterruptPass pass;
        interrupt.Set();
    }
    EXPECT_TRUE(interrupt.Wait(0));

    std::atomic<pid_t> handlerId{0};
    std::atomic<bool> passEnded{false};
    std::atomic<bool> taken{false};
    bool sawTheWholePass = false;
    std::jthread handler([&] {
        handlerId = gettid();
        interrupt.Wait();
        sawTheWholePass = passEnded;
        taken = true;
    });
    ASSERT_TRUE(AwaitSleep(handlerId));
    // Long enough for the sleep to count as a long one.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host::AnnounceInterrupt();
    {
        const host::DeferredInterruptPass pass;
        interrupt.Set();
        // Until the handler has either taken it, or slept again to await the end of the pass.
        const bool settled = AwaitSleep(handlerId, &taken);
        passEnded = true;
        EXPECT_TRUE(settled);
    }
    handler.join();
    EXPECT_TRUE(sawTheWholePass);
}

TEST(Sync, AnInterruptLeavesAloneWhatNoPassSetAndWhatIsGone)
{
    auto gone = std::make_unique<AutoResetEvent>();
    {
        const host::DeferredInterruptPass pass;
        gone->Set();
    }
    gone.reset();

    const AutoResetEvent neverSetByAPass;
    std::atomic<pid_t> waiterId{0};
    std::jthread waiter([&] {
        waiterId = gettid();
        neverSetByAPass.Wait(10'000);
    });
    ASSERT_TRUE(AwaitSleep(waiterId));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(WakeUpsAsAnInterruptArrives(), 0u);
    neverSetByAPass.Set();
}

} // namespace
} // namespace zkvora
