// A stopwatch and a time-out over either of the platform's timebases. An instance takes no lock and is used
// by one thread at a time. Every status pointer may be null.
#pragma once

#include "Platform/Timer.h"
#include "Shared/Status.h"

namespace zkvora {

template <class Timebase>
class TimerStopwatch {
public:
    void Clear();
    /// kStatusWrongState when it is already running.
    void Start(Status* status = nullptr);
    void Reset(bool start, Status* status = nullptr);

    uint64_t GetCounterTime(tTimerTimeUnit unit, Status* status = nullptr) const;
    uint64_t GetElapsed(tTimerTimeUnit unit, Status* status = nullptr) const;
    bool IsRunning() const { return running_; }

protected:
    Timebase timebase_;

private:
    uint64_t start_ = 0; ///< In the timebase's resolution time unit.
    bool running_ = false;
};

/// Lasts one counter step longer than asked, because the step in which it starts is already partly over.
template <class Timebase>
class TimerTimeout : public TimerStopwatch<Timebase> {
public:
    void Clear();
    void Start(uint64_t duration, tTimerTimeUnit unit, bool startNow, Status* status);
    void Start(uint64_t duration, tTimerTimeUnit unit, Status* status = nullptr);
    /// kStatusWrongState while it is running.
    void SetDuration(uint64_t duration, tTimerTimeUnit unit, Status* status = nullptr);

    uint64_t GetRemaining(tTimerTimeUnit unit, Status* status = nullptr) const;
    /// Also true when the status holds an error, so that a polling loop ends.
    bool IsExpired(Status* status = nullptr) const;

    /// kStatusNotStarted when it is not running; kStatusWrongState where the thread may not sleep.
    bool WaitUntilExpired(Status* status = nullptr) const;
    bool WaitUntilExpiredIfStarted() const;

private:
    void SetTimeout(uint64_t duration, tTimerTimeUnit unit, Status* status);

    uint64_t timeout_ = 0;
    tTimerTimeUnit timeoutUnit_ = tTimerTimeUnit::Nanoseconds;
    tTimerTimeWasterSleep sleeper_;
};

extern template class TimerStopwatch<tTimerTimebasePrecise>;
extern template class TimerStopwatch<tTimerTimebaseEfficient>;
extern template class TimerTimeout<tTimerTimebasePrecise>;
extern template class TimerTimeout<tTimerTimebaseEfficient>;

} // namespace zkvora
