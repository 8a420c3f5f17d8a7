#pragma once

#include <array>
#include <cstdint>

namespace zkvora::sim {

namespace cause {
inline constexpr uint32_t LockTookEffect = 0x4;
inline constexpr uint32_t FrameLost = 0x10;
inline constexpr uint32_t FifoOverflow = 0x40;
inline constexpr uint32_t LightingShortCircuit = 0x400;
inline constexpr uint32_t FrameStart = 0x1000;
inline constexpr uint32_t LineChanged = 0x10000;
inline constexpr uint32_t ClockLost = 0x100000;
inline constexpr uint32_t LightingFailure = 0x1000000;

inline constexpr uint32_t DmaDone = 0x1;
inline constexpr uint32_t DmaBytes = 0x10;
} // namespace cause

/// An enable register and its status register. Only enabled causes latch, and disabling drops a cause.
class InterruptLatch {
public:
    /// A cause's own bit switches it on, the next higher bit switches it off.
    void Strobe(uint32_t value);
    bool IsEnabled(uint32_t cause) const { return (enabled_ & cause) != 0; }

    void Raise(uint32_t cause) { pending_ |= cause & enabled_; }
    uint32_t Pending() const { return pending_; }
    void Acknowledge() { pending_ = 0; }

private:
    uint32_t enabled_ = 0;
    uint32_t pending_ = 0;
};

/// The edges of the isolated lines. Lines are numbered by their bit in the status register: inputs from 0,
/// outputs from 16. The bit eight above a line's stands for its falling edge, and disables it.
class LineEvents {
public:
    static constexpr unsigned kFirstOutput = 16;

    void Strobe(uint32_t value);
    void Record(unsigned line, bool rising);
    bool HasBacklog() const { return backlogged_ != 0; }

    /// Moves at most one edge of each kind into the status register. The driver reads that register twice
    /// for each interrupt, so it cannot clear on a read.
    void Present();
    uint32_t Status() const { return status_; }

private:
    static constexpr unsigned kFalling = 8;

    uint32_t enabled_ = 0;
    uint32_t status_ = 0;
    uint32_t backlogged_ = 0; ///< The bits whose count is not 0.
    std::array<uint32_t, 32> backlog_{};
};

} // namespace zkvora::sim
