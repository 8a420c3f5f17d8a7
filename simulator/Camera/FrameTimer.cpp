/*
 * Works out when the next frame is due from two counter controls, the latched timing and the
 * triggers. A trigger either starts a free-running train or queues one pulse, whose delay is
 * counted in time or in encoder counts. NextFrame only looks at this state; TakeFrame consumes the
 * pulse or moves the train on by a period.
 */
#include "Camera/FrameTimer.h"

#include <algorithm>

namespace zkvora::sim {
namespace {

constexpr Instant kAtOnce{};

} // namespace

void FrameTimer::WriteDelayControl(uint32_t value)
{
    delayControl_.Write(value);
    if ((value & CounterControl::kStart) != 0)
        LatchTiming();
    // Only a stopped counter forgets its train, its spent trigger and its queued pulses.
    if (delayControl_.IsStarted())
        return;
    freeRunning_ = false;
    spent_ = false;
    steps_ = 0;
    pulses_.Clear();
}

void FrameTimer::WriteExposureControl(uint32_t value)
{
    exposureControl_.Write(value);
    if ((value & (CounterControl::kStart | CounterControl::kHold)) != 0)
        LatchTiming();
}

void FrameTimer::Stop()
{
    WriteDelayControl(CounterControl::kStop);
    WriteExposureControl(CounterControl::kStop);
}

void FrameTimer::LatchTiming()
{
    // Timing registers are read only here, so a later change waits for the next start or hold
    // command.
    delay_ = Ticks(registers_[reg::TriggerDelayCounterDelay]);
    period_ = delay_ + Ticks(registers_[reg::TriggerDelayCounterWidth]);
    rampUp_ = exposureStep_ * int64_t{registers_[reg::ExposureCounterLightingRampUpWidth]};
    exposure_ = exposureStep_ * int64_t{registers_[reg::ExposureCounterWidth]};
}

void FrameTimer::Trigger(const Clocks& now)
{
    if (!delayControl_.IsStarted() || freeRunning_ || spent_)
        return;

    if (delayControl_.IsTrain()) {
        freeRunning_ = true;
        periodStart_ = now.time;
        return;
    }
    spent_ = !delayControl_.IsRearmable();
    // At encoder count 1000, a delay of 50 queues a target of 1050 and leaves the time at kNever
    // until CountEncoder sees it reached.
    if (delayControl_.CountsEncoder() && delay_.count() != 0)
        pulses_.Push({.encoderTarget = now.encoderCounts + delay_.count()});
    else
        pulses_.Push({.time = now.time + delay_});
}

void FrameTimer::CountEncoder(const Clocks& now)
{
    for (std::size_t i = 0; i < pulses_.Size(); ++i) {
        if (pulses_[i].time == kNever && pulses_[i].encoderTarget <= now.encoderCounts)
            pulses_[i].time = now.time;
    }
}

Instant FrameTimer::NextFrame() const
{
    if (!exposureControl_.IsStarted())
        return kNever;
    return freeRunning_ ? NextFreeRunningFrame() : NextTriggeredFrame();
}

Instant FrameTimer::NextFreeRunningFrame() const
{
    if (pacing_ == Pacing::Timed)
        return periodStart_ + delay_ + rampUp_ + exposure_;
    return pacing_ == Pacing::Off || steps_ > 0 ? kAtOnce : kNever;
}

Instant FrameTimer::NextTriggeredFrame() const
{
    // Only the oldest pulse counts, so one that still waits for the encoder holds back those
    // behind it.
    if (pulses_.IsEmpty() || pulses_.Front().time == kNever)
        return kNever;
    if (pacing_ != Pacing::Timed)
        return kAtOnce;
    // An exposure cannot start before the previous frame was taken: a pulse at 10 ms after a frame
    // at 12 ms starts at 12 ms.
    return std::max(pulses_.Front().time, previousFrame_) + rampUp_ + exposure_;
}

void FrameTimer::TakeFrame(Instant now)
{
    previousFrame_ = now;
    if (!freeRunning_)
        return pulses_.Pop();

    steps_ -= steps_ > 0 ? 1 : 0;
    // Deadlines are absolute, but a host that has missed a whole period gets no burst to catch up.
    const Instant startForNow = now - delay_ - rampUp_ - exposure_;
    // Take a period of 10 ms, a start at 100 and 6 ms from start to frame. A frame due at 106 but
    // taken at 107 leaves the next at 116; taken at 130, it moves the next to 140.
    if (pacing_ != Pacing::Timed || startForNow - periodStart_ > period_)
        periodStart_ = startForNow;
    periodStart_ += period_;
}

} // namespace zkvora::sim
