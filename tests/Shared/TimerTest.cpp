#include "Shared/Timer.h"

#include "PlatformHost/InterruptContext.h"
#include "PlatformHost/Overrides.h"

#include <gtest/gtest.h>

namespace zkvora {
namespace {

using enum tTimerTimeUnit;

class Timeout : public testing::Test {
protected:
    Timeout() { SetMicroseconds(0); }
    static void SetMicroseconds(int64_t time) { host::OverrideClock(1'000'000'000 + time * 1000); }

    TimerTimeout<tTimerTimebaseEfficient> timeout;
    Status status = KRO_SUCCESS;
};

TEST_F(Timeout, LastsOneStepLongerThanAskedAndZeroLastsTwo)
{
    for (const auto& [milliseconds, expiry] : {std::pair{5, 5001}, std::pair{0, 2}}) {
        SetMicroseconds(0);
        timeout.Start(milliseconds, Milliseconds);
        SetMicroseconds(expiry - 1);
        EXPECT_FALSE(timeout.IsExpired());
        EXPECT_EQ(timeout.GetRemaining(Microseconds), 1U);
        SetMicroseconds(expiry);
        EXPECT_TRUE(timeout.IsExpired());
        EXPECT_EQ(timeout.GetRemaining(Microseconds), 0U);
    }
}

TEST_F(Timeout, HugeDurationDoesNotWrap)
{
    timeout.Start(UINT64_MAX, Milliseconds);
    EXPECT_EQ(timeout.GetRemaining(Microseconds), UINT64_MAX);
}

TEST_F(Timeout, WaitNeedsARunningTimerAndAThreadThatMaySleep)
{
    timeout.Start(5, Milliseconds, false, &status);
    EXPECT_FALSE(timeout.WaitUntilExpired(&status));
    EXPECT_EQ(status, kStatusNotStarted);
    EXPECT_TRUE(timeout.IsExpired(&status));

    status = KRO_SUCCESS;
    timeout.Start(5, Milliseconds);
    {
        const host::InterruptContext interrupt;
        EXPECT_FALSE(timeout.WaitUntilExpired(&status));
        EXPECT_EQ(status, kStatusWrongState);
    }
    EXPECT_TRUE(timeout.WaitUntilExpiredIfStarted());
    EXPECT_EQ(timeout.GetElapsed(Microseconds), 5001U);
}

TEST_F(Timeout, RunningTimerRefusesANewDurationAndWarnsOfAClockThatRanBack)
{
    timeout.Start(5, Milliseconds);
    timeout.SetDuration(1, Milliseconds, &status);
    EXPECT_EQ(status, kStatusWrongState);

    status = KRO_SUCCESS;
    SetMicroseconds(-10);
    EXPECT_EQ(timeout.GetElapsed(Microseconds, &status), 0U);
    EXPECT_EQ(status, kWarningCounterRanBackwards);
}

} // namespace
} // namespace zkvora
