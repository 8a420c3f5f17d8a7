#include "Kernel/Chips/Polling.h"

#include <gtest/gtest.h>

namespace zkvora {
namespace {

// The poller can be off the processor for longer than its whole time-out, as a loaded camera is. What the
// hardware shows once it is back decides, not the clock alone.
TEST(Polling, ConditionThatHoldsWhenTheTimeIsUpStillCounts)
{
    int looks = 0;
    const auto readyOnceAway = [&] {
        if (++looks > 1)
            return true;
        tThreadUtility::sleep(20);
        return false;
    };
    EXPECT_TRUE(PollUntil(1, readyOnceAway));
    EXPECT_EQ(looks, 2);

    looks = 0;
    EXPECT_FALSE(PollUntil(1, [&] {
        ++looks;
        tThreadUtility::sleep(5);
        return false;
    }));
    EXPECT_GE(looks, 2);
}

} // namespace
} // namespace zkvora
