#pragma once

#include "Camera/Clocks.h"
#include "Camera/CounterControl.h"
#include "Camera/Fifo.h"
#include "Camera/RegisterFile.h"

namespace zkvora::sim {

/// The trigger-delay counter and the exposure counter behind it, which together say when the sensor has a
/// frame: one for each edge of the gate, or one for each period after a first edge.
class FrameTimer {
public:
    FrameTimer(const RegisterFile& registers, Ticks exposureStep, Pacing pacing)
        : registers_(registers), exposureStep_(exposureStep), pacing_(pacing)
    {}

    void WriteDelayControl(uint32_t value);
    void WriteExposureControl(uint32_t value);
    void Stop();

    void Trigger(const Clocks& now);
    void CountEncoder(const Clocks& now);

    /// When the next frame is due; kNever when that depends on something other than time.
    Instant NextFrame() const;
    void TakeFrame(Instant now);

    Ticks Exposure() const { return exposure_; }
    Pacing GetPacing() const { return pacing_; }
    void SetPacing(Pacing pacing) { pacing_ = pacing; }
    void GrantSteps(uint32_t frames) { steps_ = freeRunning_ ? frames : 0; }

private:
    struct Pulse {
        Instant time = kNever; ///< kNever until the encoder has reached `encoderTarget`.
        int64_t encoderTarget = 0;
    };

    void LatchTiming();
    Instant NextFreeRunningFrame() const;
    Instant NextTriggeredFrame() const;

    const RegisterFile& registers_;
    const Ticks exposureStep_;
    Pacing pacing_;
    CounterControl delayControl_;
    CounterControl exposureControl_;

    Ticks delay_{};
    Ticks period_{};
    Ticks rampUp_{};
    Ticks exposure_{};

    bool freeRunning_ = false;
    bool spent_ = false;
    uint32_t steps_ = 0;
    Instant periodStart_;
    Instant previousFrame_;
    Fifo<Pulse, 1024> pulses_;
};

} // namespace zkvora::sim
