#include "Camera/DmaEngine.h"

namespace zkvora::sim {

void DmaEngine::WriteControl(uint32_t value)
{
    if ((value & kArm) != 0)
        armed_ = true;
    if ((value & kStop) != 0) {
        armed_ = false;
        CancelTransfer();
    }
    if ((value & kRestartCounts) != 0) {
        totalBytes_ = 0;
        pio_.Clear();
    }
}

void DmaEngine::WriteInterruptEnable(uint32_t value)
{
    interrupts.Strobe(value);
    // Otherwise a paused stream whose ring is blocked would wait for bytes that never come.
    interrupts.Raise(value & cause::DmaBytes);
}

void DmaEngine::CountBytes(uint32_t bytes)
{
    totalBytes_ += bytes;
}

void DmaEngine::Report(uint64_t status, uint64_t framesWritten)
{
    armed_ = false;
    pio_.Push(status);
    pio_.Push(framesWritten);
    interrupts.Raise(cause::DmaDone);
}

} // namespace zkvora::sim
