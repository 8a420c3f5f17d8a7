#include "Shared/Timer.h"

#include <algorithm>

namespace zkvora {

template <class Timebase>
void TimerStopwatch<Timebase>::Clear()
{
    start_ = 0;
    running_ = false;
}

template <class Timebase>
void TimerStopwatch<Timebase>::Start(Status* status)
{
    if (HoldsError(status))
        return;
    if (running_)
        return Report(status, kStatusWrongState);
    start_ = GetCounterTime(timebase_.getResolutionTimeUnit(status), status);
    running_ = true;
}

template <class Timebase>
void TimerStopwatch<Timebase>::Reset(bool start, Status* status)
{
    Clear();
    if (start)
        Start(status);
}

template <class Timebase>
uint64_t TimerStopwatch<Timebase>::GetCounterTime(tTimerTimeUnit unit, Status* status) const
{
    const uint64_t time = timebase_.getCounterValue(status) * timebase_.getResolutionValue(status);
    return tTimerUtility::convert(time, timebase_.getResolutionTimeUnit(status), unit, status);
}

template <class Timebase>
uint64_t TimerStopwatch<Timebase>::GetElapsed(tTimerTimeUnit unit, Status* status) const
{
    if (HoldsError(status) || !running_)
        return 0;

    const tTimerTimeUnit resolutionUnit = timebase_.getResolutionTimeUnit(status);
    const uint64_t now = GetCounterTime(resolutionUnit, status);
    if (now < start_) {
        Report(status, kWarningCounterRanBackwards);
        return 0;
    }
    return tTimerUtility::convert(now - start_, resolutionUnit, unit, status);
}

template <class Timebase>
void TimerTimeout<Timebase>::Clear()
{
    TimerStopwatch<Timebase>::Clear();
    timeout_ = 0;
}

template <class Timebase>
void TimerTimeout<Timebase>::Start(uint64_t duration, tTimerTimeUnit unit, bool startNow, Status* status)
{
    this->Reset(startNow, status);
    SetTimeout(duration, unit, nullptr);
}

template <class Timebase>
void TimerTimeout<Timebase>::Start(uint64_t duration, tTimerTimeUnit unit, Status* status)
{
    Start(duration, unit, true, status);
}

template <class Timebase>
void TimerTimeout<Timebase>::SetDuration(uint64_t duration, tTimerTimeUnit unit, Status* status)
{
    if (HoldsError(status))
        return;
    if (this->IsRunning())
        return Report(status, kStatusWrongState);
    SetTimeout(duration, unit, status);
}

template <class Timebase>
void TimerTimeout<Timebase>::SetTimeout(uint64_t duration, tTimerTimeUnit unit, Status* status)
{
    timeoutUnit_ = this->timebase_.getResolutionTimeUnit(status);
    const uint64_t step = this->timebase_.getResolutionValue(status);
    const uint64_t converted = tTimerUtility::convert(duration, unit, timeoutUnit_, status);
    const uint64_t padded = converted != 0 ? converted + step : 2 * step;
    timeout_ = std::max(padded, converted); // The sum can wrap.
}

template <class Timebase>
uint64_t TimerTimeout<Timebase>::GetRemaining(tTimerTimeUnit unit, Status* status) const
{
    const uint64_t total = tTimerUtility::convert(timeout_, timeoutUnit_, unit, status);
    const uint64_t elapsed = this->GetElapsed(unit, status);
    return HoldsError(status) || elapsed >= total ? 0 : total - elapsed;
}

template <class Timebase>
bool TimerTimeout<Timebase>::IsExpired(Status* status) const
{
    return this->GetElapsed(timeoutUnit_, status) >= timeout_ || HoldsError(status);
}

template <class Timebase>
bool TimerTimeout<Timebase>::WaitUntilExpired(Status* status) const
{
    if (HoldsError(status))
        return false;
    if (!this->IsRunning()) {
        Report(status, kStatusNotStarted);
        return false;
    }

    const tTimerTimeUnit unit = sleeper_.getResolutionTimeUnit(status);
    while (!IsExpired(status)) {
        if (!sleeper_.canSleepNow(status)) {
            Report(status, kStatusWrongState);
            return false;
        }
        sleeper_.sleep(GetRemaining(unit, status), unit, status);
    }
    return !HoldsError(status);
}

template <class Timebase>
bool TimerTimeout<Timebase>::WaitUntilExpiredIfStarted() const
{
    return this->IsRunning() && WaitUntilExpired();
}

template class TimerStopwatch<tTimerTimebasePrecise>;
template class TimerStopwatch<tTimerTimebaseEfficient>;
template class TimerTimeout<tTimerTimebasePrecise>;
template class TimerTimeout<tTimerTimebaseEfficient>;

} // namespace zkvora
