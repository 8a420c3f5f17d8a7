#include "Shared/LookupGate.h"

#include "Platform/Thread.h"
#include "PlatformHost/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

namespace zkvora {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

// The calls of two cameras look up their devices and boards at once; neither may wait for the other. Threads
// whose ids are next to each other do not share a lock; these two are new, so each takes its id at its first
// lookup, the second once the first is inside.
TEST(LookupGate, LookupsOfTwoThreadsRunSideBySide)
{
    Status status = 0;
    const LookupGate gate(status);
    std::promise<void> firstInside;
    std::promise<void> secondInside;

    std::future<bool> first = std::async(std::launch::async, [&] {
        return gate.Look([&] {
            firstInside.set_value();
            return secondInside.get_future().wait_for(kPatience) == std::future_status::ready;
        });
    });
    ASSERT_EQ(firstInside.get_future().wait_for(kPatience), std::future_status::ready);
    std::async(std::launch::async, [&] { gate.Look([&] { secondInside.set_value(); }); }).wait();
    EXPECT_TRUE(first.get());
}

bool BlockedOnAMutex(uint32_t thread)
{
    return std::ranges::any_of(host::probe::Recorded(), [&](const host::probe::Record& record) {
        return record.thread == thread && record.point == host::probe::Point::MutexBlocked;
    });
}

// Yields, as a thread would that others keep off its processor, until the thread blocks on a mutex.
bool YieldUntilBlockedOnAMutex(uint32_t thread)
{
    for (const Clock::time_point end = Clock::now() + kPatience; Clock::now() < end;
         tThreadUtility::yield()) {
        if (BlockedOnAMutex(thread))
            return true;
    }
    return false;
}

// On the camera a thread of low priority inside a lookup runs only while somebody lends it a higher priority;
// a change that yielded or slept for it would wait as long as any thread of middle priority ran. So the
// change must wait on a lock that the lookup holds, here for a lookup that yields until the change does so.
TEST(LookupGate, AChangeWaitsForARunningLookupOnALockThatTheLookupHolds)
{
    Status status = 0;
    LookupGate gate(status);
    int table = 1;
    const uint32_t changer = tThreadUtility::getCurrentThreadId();
    std::promise<void> inside;

    host::probe::Start();
    std::future<std::pair<bool, int>> lookup = std::async(std::launch::async, [&] {
        return gate.Look([&] {
            inside.set_value();
            const bool changeBlocked = YieldUntilBlockedOnAMutex(changer);
            return std::pair(changeBlocked, table);
        });
    });
    inside.get_future().wait();
    {
        const LookupGate::Change change(gate);
        table = 2;
    }
    const auto [changeBlocked, seen] = lookup.get();
    host::probe::Stop();

    EXPECT_TRUE(changeBlocked);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(gate.Look([&] { return table; }), 2);
}

} // namespace
} // namespace zkvora
