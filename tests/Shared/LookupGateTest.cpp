#include "Shared/LookupGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace zkvora {
namespace {

// The table's lock is held for all that its owner does besides changing the table, such as taking a device;
// the calls of other devices must not wait for that.
TEST(LookupGate, ALookupDoesNotWaitForTheLockThatTheOwnerHolds)
{
    const ReentrantMutex lock;
    const LookupGate gate;
    const int table = 7;

    SyncLock held(lock);
    std::future<int> found =
        std::async(std::launch::async, [&] { return gate.Look(lock, [&] { return table; }); });
    const bool foundWhileHeld = found.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    held.Unlock();
    EXPECT_TRUE(foundWhileHeld);
    EXPECT_EQ(found.get(), table);
}

} // namespace
} // namespace zkvora
