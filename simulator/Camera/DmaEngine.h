#pragma once

#include "Camera/Fifo.h"
#include "Camera/Interrupts.h"
#include "Camera/RegisterFile.h"

#include <utility>

namespace zkvora::sim {

/// The bookkeeping of the engine that moves one frame to memory each time it is armed: its byte total, its
/// interrupts, and the queue of words in which it reports each transfer.
class DmaEngine {
public:
    void WriteControl(uint32_t value);
    void WriteInterruptEnable(uint32_t value);
    /// Armed, or still stopping while a burst that began before the stop is written.
    uint32_t Control() const { return (armed_ ? kArm : 0) | (bursting_ ? kStop : 0); }
    bool IsArmed() const { return armed_; }
    /// Around each burst, which the engine writes without the bus lock: a stop that comes meanwhile takes
    /// effect only once the burst is in memory, as the hardware's does.
    void BeginBurst() { bursting_ = true; }
    void EndBurst() { bursting_ = false; }

    /// Changes whenever the transfer in progress is cancelled.
    uint32_t Generation() const { return generation_; }
    void CancelTransfer() { ++generation_; }

    void CountBytes(uint32_t bytes);
    void Complete(uint64_t framesWritten) { Report(0, framesWritten); }
    void Fail(uint64_t framesWritten) { Report(kBusError, framesWritten); }

    void InjectFault() { faultInjected_ = true; }
    bool TakeInjectedFault() { return std::exchange(faultInjected_, false); }

    uint64_t TotalBytes() const { return totalBytes_; }
    uint64_t PioWord() const { return pio_.IsEmpty() ? 0 : pio_.Front(); }
    void PopPioWord() { pio_.Pop(); }

    InterruptLatch interrupts;

private:
    static constexpr uint32_t kArm = 0x1;
    static constexpr uint32_t kStop = 0x2;
    static constexpr uint32_t kRestartCounts = 0x4;
    static constexpr uint64_t kBusError = 0x1;

    void Report(uint64_t status, uint64_t framesWritten);

    bool armed_ = false;
    bool bursting_ = false;
    bool faultInjected_ = false;
    uint32_t generation_ = 0;
    uint64_t totalBytes_ = 0;
    Fifo<uint64_t, 16> pio_;
};

} // namespace zkvora::sim
