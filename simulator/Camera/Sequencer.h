#pragma once

#include "Camera/RegisterFile.h"

#include <optional>

namespace zkvora::sim {

/// The acquisition state machine: whether it is armed, which slot of the ring comes next, which slots are
/// locked, and the frame counts.
class Sequencer {
public:
    explicit Sequencer(const RegisterFile& registers) : registers_(registers) {}

    void Arm();
    void Stop() { armed_ = false; }
    void Reset();
    bool IsArmed() const { return armed_; }
    bool AcceptsFrames() const;

    /// A release acts at once; a lock waits for `ApplyLockRequest`, between two frames.
    void WriteTransferControl(uint32_t command);
    void WriteWrapAroundLock(uint32_t command);
    bool HasLockRequest() const { return lockRequest_ != 0; }
    void ApplyLockRequest();
    bool IsNextSlotHeld() const;
    uint32_t LockedIndex() const { return lockedIndex_; }

    void BeginFrame() { presented_ = acquired_ + 1; }
    void AbandonFrame() { presented_ = acquired_; }
    void CompleteFrame();
    void LoseFrame() { ++lost_; }

    uint64_t Presented() const { return presented_; }
    uint64_t Acquired() const { return acquired_; }
    uint32_t Lost() const { return lost_; }

private:
    uint32_t Slots() const;
    uint32_t SlotOf(uint64_t frame) const { return static_cast<uint32_t>(frame % Slots()); }

    const RegisterFile& registers_;
    bool armed_ = false;
    uint64_t presented_ = 0;
    uint64_t acquired_ = 0;
    uint32_t lost_ = 0;
    uint32_t lockRequest_ = 0;
    uint32_t lockedIndex_ = 0;
    bool locked_ = false;
    std::optional<uint32_t> wrapLock_;
};

} // namespace zkvora::sim
