#pragma once

#include "Camera/DmaEngine.h"
#include "Camera/ImageSensor.h"
#include "Camera/LightingController.h"
#include "Camera/Sequencer.h"
#include "Camera/TriggerRouting.h"

namespace zkvora::sim {

/// The camera's blocks, wired together behind the register window. It decodes reads and writes and has no
/// thread and no lock: the camera's bus lock guards it, and its `Engine` makes time pass.
class Fpga {
public:
    Fpga(const BoardMemory& board, const Options& options);

    // Offsets are aligned and inside the window.
    uint32_t Read(uint32_t offset);
    uint32_t Peek(uint32_t offset) const;
    void Write(uint32_t offset, uint32_t value);

    bool IsInterrupting() const;
    /// When the sensor's next frame can be dealt with, by writing or by losing it.
    Instant NextFrame() const;
    /// Until a frame's interrupts have been served, the unit still reads as armed.
    void SetFrameInFlight(bool inFlight);

    RegisterFile registers;
    ImageSensor sensor;
    FrameTimer frameTimer;
    LineEvents lineEvents;
    TriggerRouting routing;
    LightingController lighting;
    Sequencer sequencer;
    DmaEngine dma;
    InterruptLatch interrupts;
    bool failsAliveTest = false;

private:
    uint32_t Value(uint32_t offset) const;
    uint32_t PendingCauses() const;
    void Acknowledge(uint32_t offset);
    uint32_t Execute(uint32_t offset, uint32_t value);
    void WriteArming(uint32_t value);

    bool frameInFlight_ = false;
};

} // namespace zkvora::sim
