#include "Shared/Sync.h"

#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace zkvora {
namespace {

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

} // namespace
} // namespace zkvora
