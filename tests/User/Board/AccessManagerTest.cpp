#include "User/Board/AccessManager.h"

#include "Platform/Thread.h"
#include "support/Allocations.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace zkvora::test {
namespace {

class BoardAccess : public testing::Test {
protected:
    /// Runs `body` on a new thread and returns that thread's id.
    uint32_t Spawn(std::function<void()> body)
    {
        std::atomic<uint32_t> id = 0;
        threads.emplace_back([&id, body] {
            id = tThreadUtility::getCurrentThreadId();
            body();
        });
        EXPECT_TRUE(Eventually([&] { return id != 0; }));
        return id;
    }

    /// Queues a thread that will sign the trace with `name`.
    uint32_t Queue(char name)
    {
        const uint32_t before = access.GetNumPending();
        const uint32_t id = Spawn([this, name] {
            const ScopedAccess held(access);
            trace += name;
        });
        EXPECT_TRUE(Eventually([&] { return access.GetNumPending() == before + 1; }));
        return id;
    }

    std::string Finish()
    {
        threads.clear();
        return trace;
    }

    Status status = 0;
    AccessManager access{status};
    std::string trace; ///< guarded by the access under test
    std::atomic<bool> go = false;
    std::vector<std::jthread> threads;
};

TEST_F(BoardAccess, WaitersAreServedInOrderAfterTheLastLevelIsReleased)
{
    access.Acquire();
    access.Acquire();
    for (const char name : {'a', 'b', 'c'})
        Queue(name);
    access.Release();
    EXPECT_EQ(access.GetNumPending(), 3u);
    trace += 'M';
    access.Release();
    EXPECT_EQ(Finish(), "Mabc");
}

TEST_F(BoardAccess, ASuspendedHolderRejoinsAtTheTailWithItsLevels)
{
    access.Acquire();
    access.Acquire();
    Queue('a');
    Queue('b');
    access.Suspend();
    {
        const ScopedAccess inBetween(access);
        trace += '1';
    }
    access.Resume();
    access.Release();
    Queue('c');
    trace += '2';
    access.Release();
    access.Resume();
    EXPECT_EQ(Finish(), "ab12c");
}

TEST_F(BoardAccess, APendingTargetJumpsTheQueueAndTheGiverComesNext)
{
    access.Acquire();
    Queue('a');
    access.TransferAccess(Queue('b'));
    trace += 'M';
    access.Release();
    EXPECT_EQ(Finish(), "bMa");
}

TEST_F(BoardAccess, AnAbsentTargetClaimsTheLevelOrDropsItBySuspending)
{
    access.Acquire();
    Queue('a');
    for (const bool claims : {true, false}) {
        access.TransferAccess(Spawn([this, claims] {
            ASSERT_TRUE(Eventually([&] { return access.GetNumPending() == 2; }));
            if (!claims) {
                const SuspendedAccess dropped(access);
                return;
            }
            const ScopedAccess held(access);
            trace += 't';
        }));
        trace += 'M';
    }
    access.Release();
    EXPECT_EQ(Finish(), "tMMa");
}

TEST_F(BoardAccess, ASuspendedTargetResumesAtOnceEvenFromANestedSuspension)
{
    const uint32_t target = Spawn([this] {
        const ScopedAccess outer(access);
        const SuspendedAccess outerParked(access);
        const ScopedAccess inner(access);
        {
            const SuspendedAccess innerParked(access);
            go = true;
            ASSERT_TRUE(Eventually([&] { return access.GetNumPending() == 2; }));
        }
        trace += 't';
    });
    ASSERT_TRUE(Eventually([&] { return go.load(); }));
    access.Acquire();
    Queue('a');
    access.TransferAccess(target);
    trace += 'M';
    access.Release();
    EXPECT_EQ(Finish(), "tMa");
}

TEST_F(BoardAccess, EntriesAreReusedAndAFailedGrowthIsRetried)
{
    constexpr int kEntriesMadeUpFront = 100;
    const uint64_t allocations = AllocationCount();
    for (int i = 0; i < kEntriesMadeUpFront; ++i) {
        access.Acquire();
        access.Suspend();
    }
    EXPECT_EQ(AllocationCount(), allocations);

    const FailAllocation fault(1);
    const ScopedAccess held(access);
    EXPECT_TRUE(fault.Struck());
}

TEST(HeldBoards, AThreadKnowsTheBoardsThatItHoldsUntilItLetsGoOrParksThem)
{
    Status status = 0;
    AccessManager first(status, AccessManager::Guards::Board), second(status, AccessManager::Guards::Board);
    AccessManager other(status);
    const auto holdsAnother = [&] {
        return std::tuple(first.ThreadHoldsAnotherBoard(), second.ThreadHoldsAnotherBoard());
    };
    {
        const ScopedAccess held(first);
        const ScopedAccess alsoOther(other);
        EXPECT_EQ(holdsAnother(), std::tuple(false, true));
        std::jthread([&] { EXPECT_EQ(holdsAnother(), std::tuple(false, false)) << "another thread"; });
        {
            const SuspendedAccess parked(first);
            EXPECT_EQ(holdsAnother(), std::tuple(false, false));
        }
        EXPECT_EQ(holdsAnother(), std::tuple(false, true));
    }
    EXPECT_EQ(holdsAnother(), std::tuple(false, false));
}

#if defined(ZKVORA_CHECK_INVARIANTS)
// Two threads that each held one board and waited for the other's would never end: the sanitizer builds end
// the process at the first such wait, whoever then holds the other board.
TEST(HeldBoardsDeathTest, AThreadThatHoldsOneBoardAndWaitsForAnotherEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto waitForAnother = [] {
        Status status = 0;
        AccessManager first(status, AccessManager::Guards::Board);
        AccessManager second(status, AccessManager::Guards::Board);
        std::atomic<bool> secondHeld = false;
        // Without the check, the holder lets go once the wait has begun, and the death test fails.
        std::jthread holder([&] {
            const ScopedAccess held(second);
            secondHeld = true;
            while (second.GetNumPending() == 0)
                tThreadUtility::yield();
        });
        while (!secondHeld)
            tThreadUtility::yield();
        const ScopedAccess held(first);
        const ScopedAccess deadlocks(second);
    };
    EXPECT_DEATH(waitForAnother(), "a thread that holds one board waits for another's");
}
#endif

} // namespace
} // namespace zkvora::test
