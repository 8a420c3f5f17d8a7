/*
 * Steps a counter through its phases, measured in clock ticks or in encoder counts. Trigger starts
 * a pulse only from waiting, and Advance ends at most one phase per call, so a caller repeats it
 * until it returns false.
 */
#include "Camera/PulseCounter.h"

#include <algorithm>

namespace zkvora::sim {
namespace {

/// Every edge wakes a thread here, so a faster train is slowed down to this.
constexpr Ticks kShortestPeriod = std::chrono::microseconds(100);

} // namespace

void PulseCounter::WriteControl(uint32_t value)
{
    control_.Write(value);
    // Hold keeps the old delay and width in use until a write with apply or stop, and these two
    // win over a hold bit in the same value.
    held_ = (held_ || (value & CounterControl::kHold) != 0) &&
            (value & (CounterControl::kApply | CounterControl::kStop)) == 0;
    if (!control_.IsStarted())
        phase_ = Phase::Waiting;
}

void PulseCounter::Trigger(const Clocks& now)
{
    if (control_.IsStarted() && phase_ == Phase::Waiting)
        BeginPulse(Count(now));
}

bool PulseCounter::Advance(const Clocks& now)
{
    if (!IsCounting() || Count(now) < phaseEnd_)
        return false;

    if (phase_ == Phase::Delay) {
        phase_ = Phase::Width;
        // Counts from the scheduled end, not from now, so a late call does not shift the schedule.
        phaseEnd_ += width_;
    } else if (control_.IsTrain()) {
        RepeatPulse(Count(now));
    } else {
        phase_ = control_.IsRearmable() ? Phase::Waiting : Phase::Spent;
    }
    return true;
}

Instant PulseCounter::NextChange() const
{
    return IsCounting() && !control_.CountsEncoder() ? Instant(Ticks(phaseEnd_)) : kNever;
}

int64_t PulseCounter::Count(const Clocks& now) const
{
    return control_.CountsEncoder() ? now.encoderCounts : now.time.time_since_epoch().count();
}

void PulseCounter::BeginPulse(int64_t start)
{
    if (!held_) {
        delay_ = registers_[offsets_.delay];
        width_ = std::max<int64_t>(registers_[offsets_.width], 1);
    }
    phase_ = Phase::Delay;
    phaseEnd_ = start + delay_;
}

void PulseCounter::RepeatPulse(int64_t count)
{
    const int64_t period = delay_ + width_;
    // A clocked train with a 20 µs delay and a 30 µs width gets a 50 µs pause; an encoder train
    // gets none.
    const int64_t pause =
        control_.CountsEncoder() ? 0 : std::max<int64_t>(kShortestPeriod.count() - period, 0);
    const int64_t onSchedule = phaseEnd_ + pause;
    // More than a period late, the train restarts from now instead of making up the missed pulses.
    const bool hostWasLate = count - onSchedule > period;
    BeginPulse(hostWasLate ? count : onSchedule);
}

} // namespace zkvora::sim
