/*
 * Counts frames into a ring of slots and decides whether the next slot may be written. A lock
 * command is only stored when written; ApplyLockRequest later turns it into a slot number from the
 * counts at that moment. The slot count is read from its register on each use, so a change in
 * mid-run moves the frames to other slots.
 */
#include "Camera/Sequencer.h"

#include <algorithm>

namespace zkvora::sim {
namespace {

constexpr uint32_t kSlotMask = 0xFFFF;
constexpr uint32_t kLockSlot = 0x10000;
constexpr uint32_t kLockOldest = 0x20000;
constexpr uint32_t kLockNewest = 0x40000;
constexpr uint32_t kContinuous = 0x40;
constexpr uint32_t kDatapathRunning = 0x100;

} // namespace

void Sequencer::Arm()
{
    Reset();
    armed_ = true;
}

void Sequencer::Reset()
{
    armed_ = false;
    presented_ = acquired_ = 0;
    lost_ = 0;
    WriteTransferControl(0);
    WriteWrapAroundLock(0);
}

bool Sequencer::AcceptsFrames() const
{
    return armed_ && registers_[reg::DatapathControl] == kDatapathRunning;
}

void Sequencer::WriteTransferControl(uint32_t command)
{
    // Each write drops the current lock, so a command without a lock bit is a release.
    locked_ = false;
    lockRequest_ = (command & (kLockSlot | kLockOldest | kLockNewest)) != 0 ? command : 0;
}

void Sequencer::WriteWrapAroundLock(uint32_t command)
{
    wrapLock_ = (command & kLockSlot) != 0 ? std::optional(command & kSlotMask) : std::nullopt;
}

void Sequencer::ApplyLockRequest()
{
    if ((lockRequest_ & kLockNewest) != 0)
        lockedIndex_ = acquired_ == 0 ? 0 : SlotOf(acquired_ - 1);
    else if ((lockRequest_ & kLockOldest) != 0)
        lockedIndex_ = acquired_ < Slots() ? 0 : SlotOf(acquired_);
    else
        lockedIndex_ = lockRequest_ & kSlotMask;
    locked_ = true;
    lockRequest_ = 0;
}

bool Sequencer::IsNextSlotHeld() const
{
    const uint32_t next = SlotOf(acquired_);
    // An empty wrap lock equals no slot number.
    return (locked_ && lockedIndex_ == next) || wrapLock_ == next;
}

void Sequencer::CompleteFrame()
{
    ++acquired_;
    if ((registers_[reg::AcquisitionControl] & kContinuous) == 0 && acquired_ >= Slots())
        Stop();
}

uint32_t Sequencer::Slots() const
{
    // At least one, because SlotOf divides by it.
    return std::max<uint32_t>(registers_[reg::BufferList], 1);
}

} // namespace zkvora::sim
