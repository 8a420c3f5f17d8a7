#pragma once

#include "Camera/Encoder.h"
#include "Camera/FrameTimer.h"
#include "Camera/Interrupts.h"
#include "Camera/PulseCounter.h"

namespace zkvora::sim {

/// The trigger map with the signals that feed it and the user counters that hang on it. A change reaches
/// every destination before the call that made it returns, since a software trigger is just two writes.
class TriggerRouting {
public:
    TriggerRouting(const RegisterFile& registers, FrameTimer& frameTimer, LineEvents& lineEvents);

    /// False when the offset is no user counter's control register.
    bool WriteCounterControl(uint32_t offset, uint32_t value);
    Encoder& GetEncoder() { return encoder_; }
    const Encoder& GetEncoder() const { return encoder_; }

    void SetInput(uint32_t line, bool high);
    void TurnEncoder(int32_t steps);
    void SetArmed(bool armed);
    void SetFrameValid(bool valid);

    /// Lets the counters catch up with the time, and carries every changed level to its destinations.
    void Settle();
    Instant NextChange() const;

    /// Inputs in bits 0-2, outputs in bits 16-18.
    uint32_t LineLevels() const { return lines_; }

private:
    void Propagate(const Clocks& now);
    bool Level(uint32_t routeOffset) const;
    bool SourceLevel(uint32_t source) const;
    bool Rises(uint32_t routeOffset, bool& previous) const;
    void SetLine(unsigned line, bool high);

    const RegisterFile& registers_;
    FrameTimer& frameTimer_;
    LineEvents& lineEvents_;
    Encoder encoder_;
    std::vector<PulseCounter> counters_;

    uint32_t lines_ = 0;
    bool armed_ = false;
    bool frameValid_ = false;
    bool encoderPulse_ = false;
    bool frameGate_ = false;
    std::array<bool, reg::UserCounters.size()> counterGates_{};
};

} // namespace zkvora::sim
