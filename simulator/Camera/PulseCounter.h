#pragma once

#include "Camera/Clocks.h"
#include "Camera/CounterControl.h"
#include "Camera/RegisterFile.h"

namespace zkvora::sim {

/// A user counter: after a rising edge of its gate its output stays low for the delay and goes high for the
/// width, once or over and over.
class PulseCounter {
public:
    PulseCounter(const RegisterFile& registers, const reg::UserCounter& offsets)
        : registers_(registers), offsets_(offsets)
    {}

    void WriteControl(uint32_t value);
    void Trigger(const Clocks& now);
    /// Ends the current phase if its time has come. False when nothing changed.
    bool Advance(const Clocks& now);

    bool Output() const { return phase_ == Phase::Width; }
    Instant NextChange() const;

private:
    enum class Phase { Waiting, Delay, Width, Spent };

    bool IsCounting() const { return phase_ == Phase::Delay || phase_ == Phase::Width; }
    int64_t Count(const Clocks& now) const;
    void BeginPulse(int64_t start);
    void RepeatPulse(int64_t count);

    const RegisterFile& registers_;
    const reg::UserCounter offsets_;
    CounterControl control_;
    Phase phase_ = Phase::Waiting;
    bool held_ = false; ///< The driver is between writing the delay and the width.
    int64_t delay_ = 0;
    int64_t width_ = 0;
    int64_t phaseEnd_ = 0;
};

} // namespace zkvora::sim
