#pragma once

#include <cstdint>

namespace zkvora::sim {

/// The control register that every counter has.
class CounterControl {
public:
    static constexpr uint32_t kHold = 1U << 16; ///< On the exposure counter: apply the new timing.
    static constexpr uint32_t kApply = 1U << 17;
    static constexpr uint32_t kStart = 1U << 30;
    static constexpr uint32_t kStop = 1U << 31;
    /// They read back 0, because the driver sets them by read-modify-write.
    static constexpr uint32_t kCommands = kHold | kApply | kStart | kStop;

    void Write(uint32_t value)
    {
        // The mode latches: the driver starts a user counter with the mode bits written 0.
        if ((value & kModes) != 0)
            mode_ = value & kModes;
        countsEncoder_ = (value & kEncoderClocks) != 0;
        started_ = (started_ || (value & kStart) != 0) && (value & kStop) == 0;
    }

    bool IsStarted() const { return started_; }
    bool IsTrain() const { return (mode_ & kTrain) != 0; }
    bool IsRearmable() const { return (mode_ & kRearmable) != 0; }
    bool CountsEncoder() const { return countsEncoder_; }

private:
    static constexpr uint32_t kTrain = 0x1;
    static constexpr uint32_t kRearmable = 0x4;
    static constexpr uint32_t kModes = 0xF;
    static constexpr uint32_t kEncoderClocks = 0x300;

    uint32_t mode_ = 0;
    bool countsEncoder_ = false;
    bool started_ = false;
};

} // namespace zkvora::sim
