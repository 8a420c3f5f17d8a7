#pragma once

#include "Platform/Thread.h"
#include "Shared/Timer.h"

namespace zkvora {

/// Tests `condition` until it holds or the time is up, calling `pause` in between. Returns whether it held.
template <typename Condition, typename Pause = void (*)()>
bool PollUntil(uint32_t timeoutMs, Condition condition, Pause pause = tThreadUtility::yield)
{
    TimerTimeout<tTimerTimebaseEfficient> timeout;
    timeout.Start(timeoutMs, tTimerTimeUnit::Milliseconds);
    while (!condition()) {
        // This thread may have been off the processor since it last looked.
        if (timeout.IsExpired())
            return condition();
        pause();
    }
    return true;
}

template <typename Timebase>
void WaitFor(uint64_t duration, tTimerTimeUnit unit)
{
    TimerTimeout<Timebase> timeout;
    timeout.Start(duration, unit);
    timeout.WaitUntilExpiredIfStarted();
}

} // namespace zkvora
