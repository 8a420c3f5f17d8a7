/*
 * Decodes register accesses and passes them to the camera's blocks. A read computes its value
 * first and applies its side effect afterwards; a write runs the side effect first and then stores
 * the value without its command bits. Accesses that depend on signal routes or can change them
 * also settle the routing, so that edges are worked out under the right register contents.
 * Interrupt state is gathered from the general latch, the line events and the DMA engine. Nothing
 * here locks, so callers must hold the bus lock.
 */
#include "Camera/Fpga.h"

namespace zkvora::sim {
namespace {

constexpr uint32_t kMinDriverVersion = 0x00040604;
constexpr uint32_t kCanAcquireFromSensor = 1U << 30;
constexpr uint32_t kCanUpdatePulses = 1U << 27;
constexpr uint32_t kIoBoardPresent = 1U << 31;
constexpr uint32_t kVideoPresent = 0x3;

constexpr uint32_t kArm = 0x1;
constexpr uint32_t kStop = 0x2;
constexpr uint32_t kResets = 0xC0000000;
// The same bit means stop when it is written to the arming register and armed when it is read from
// there.
constexpr uint32_t kReadsAsArmed = 0x2;

constexpr uint32_t Low(uint64_t value)
{
    return static_cast<uint32_t>(value);
}

constexpr uint32_t High(uint64_t value)
{
    return static_cast<uint32_t>(value >> 32);
}

} // namespace

// Members are built in the order of their declaration, which matters here: the sensor must exist
// before the timer asks it for the exposure step.
Fpga::Fpga(const BoardMemory& board, const Options& options)
    : sensor(registers, board, options), frameTimer(registers, sensor.ExposureStep(), options.pacing),
      routing(registers, frameTimer, lineEvents), lighting(registers), sequencer(registers)
{}

uint32_t Fpga::Read(uint32_t offset)
{
    registers.LogRead(offset);
    if (offset == reg::IsoStatus)
        routing.Settle();
    // The value has to be taken before the acknowledgement, which can clear or advance the very
    // state that is being read.
    const uint32_t value = Peek(offset);
    Acknowledge(offset);
    return value;
}

uint32_t Fpga::Peek(uint32_t offset) const
{
    // Has no side effect and leaves no log entry, unlike Read, so looking at a status register
    // this way does not acknowledge it.
    return registers.WithHeldBits(offset, Value(offset));
}

void Fpga::Write(uint32_t offset, uint32_t value)
{
    registers.LogWrite(offset, value);
    // Nothing from the DMA block up is a route or feeds one, and these writes come with every frame.
    const bool affectsSignals = offset < reg::DMAAddressLSB;
    // The first settling applies the old routes up to this moment, the second one applies what the
    // write has changed.
    if (affectsSignals)
        routing.Settle();
    // Execute runs before the store, so a block that looks at this offset in the register file
    // still finds the old value; the new one reaches it only as an argument.
    registers.Store(offset, value & ~Execute(offset, value));
    if (affectsSignals)
        routing.Settle();
}

bool Fpga::IsInterrupting() const
{
    return PendingCauses() != 0 || dma.interrupts.Pending() != 0;
}

Instant Fpga::NextFrame() const
{
    // Without pacing a frame is due at once, so it waits while the next slot is held. With the
    // other pacings it falls due regardless and can be lost.
    const bool waitsForSlot = frameTimer.GetPacing() == Pacing::Off && sequencer.IsNextSlotHeld();
    return sequencer.AcceptsFrames() && dma.IsArmed() && !waitsForSlot ? frameTimer.NextFrame() : kNever;
}

void Fpga::SetFrameInFlight(bool inFlight)
{
    frameInFlight_ = inFlight;
    // Routing gets the sequencer's own state, without the in-flight flag that a read of the arming
    // register adds.
    routing.SetArmed(sequencer.IsArmed());
}

uint32_t Fpga::Value(uint32_t offset) const
{
    switch (offset) {
    case reg::MinDriverVersion:
        return kMinDriverVersion;
    case reg::NotAlive:
        // A healthy unit answers with the complement of what was written to Alive; echoing it
        // unchanged makes the test fail.
        return failsAliveTest ? registers[reg::Alive] : ~registers[reg::Alive];
    case reg::BitstreamCameraCapabilities:
        return kCanAcquireFromSensor | kCanUpdatePulses;
    case reg::NumUserCountersAndEncoders:
        return reg::UserCounters.size();
    case reg::TriggerInputStatus:
        return kIoBoardPresent;
    case reg::DatapathStatus:
        return registers[reg::DatapathControl] != 0 ? kVideoPresent : 0;
    case reg::Arming:
        return sequencer.IsArmed() || frameInFlight_ ? kReadsAsArmed : 0;
    case reg::LockedIndex:
        return sequencer.LockedIndex();
    case reg::PresentedImageCount:
        return Low(sequencer.Presented());
    case reg::AcquiredImageCount:
        return Low(sequencer.Acquired());
    case reg::LostFramesCount:
        return sequencer.Lost();
    case reg::IntStatus:
        return PendingCauses();
    case reg::IsoIntStatus:
        return lineEvents.Status();
    case reg::IsoStatus:
        return routing.LineLevels();
    case reg::QuadratureCounterValueLow:
        return Low(routing.GetEncoder().Position());
    case reg::SensorConfig:
        return sensor.ReadConfig();
    case reg::AFEConfig:
        return sensor.ReadFrontEnd();
    case reg::LightingStatus:
        return lighting.Status();
    case reg::DMAControl:
        return dma.Control();
    case reg::DMAIntStatus:
        return dma.interrupts.Pending();
    case reg::DMATotalTransferCountLower:
        return Low(dma.TotalBytes());
    case reg::PIOLower:
        return Low(dma.PioWord());
    case reg::PIOUpper:
        return High(dma.PioWord());
    // These read 0 whatever was stored at their offsets.
    case reg::BoardHealth:
    case reg::BusFifoStatus:
    case reg::PoCLStatus:
    case reg::PoCLFilterStatus:
    case reg::TTLIntStatus:
    case reg::KOLBIntStatus:
    case reg::KOLBInputStatus:
    case reg::PGMissedGateCount:
        return 0;
    default:
        return registers[offset];
    }
}

uint32_t Fpga::PendingCauses() const
{
    // The line cause is derived from the backlog instead of being latched, so it stays pending for
    // as long as edges are waiting.
    const bool lineChanged = lineEvents.HasBacklog() && interrupts.IsEnabled(cause::LineChanged);
    return interrupts.Pending() | (lineChanged ? cause::LineChanged : 0);
}

/// The side effect of a read.
void Fpga::Acknowledge(uint32_t offset)
{
    switch (offset) {
    case reg::IntStatus:
        // One read clears the latched causes and presents one edge of each kind. If a line has two
        // rising edges waiting, the second keeps the interrupt pending after this read.
        interrupts.Acknowledge();
        return lineEvents.Present();
    case reg::DMAIntStatus:
        return dma.interrupts.Acknowledge();
    // The upper half pops the word, so the lower half must be read first.
    case reg::PIOUpper:
        return dma.PopPioWord();
    // Reading the low half stores the matching high half, so that a pair read low first belongs to
    // one moment. At 0x1FFFFFFFF the read gives 0xFFFFFFFF and stores 1, even if the count moves
    // on before the second read.
    case reg::DMATotalTransferCountLower:
        return registers.Store(reg::DMATotalTransferCountUpper, High(dma.TotalBytes()));
    case reg::QuadratureCounterValueLow:
        return registers.Store(reg::QuadratureCounterValueHigh, High(routing.GetEncoder().Position()));
    default:
        return;
    }
}

/// The side effect of a write. Returns the register's command bits, which read back 0.
uint32_t Fpga::Execute(uint32_t offset, uint32_t value)
{
    switch (offset) {
    case reg::TriggerDelayCounterControl:
        frameTimer.WriteDelayControl(value);
        return CounterControl::kCommands;
    case reg::ExposureCounterControl:
        frameTimer.WriteExposureControl(value);
        return CounterControl::kCommands;
    case reg::QuadratureControl:
        routing.GetEncoder().WriteControl(value);
        return Encoder::kCommands;
    case reg::LightingArming:
        lighting.WriteArming(value);
        return LightingController::kCommands;
    case reg::Arming:
        WriteArming(value);
        return 0;
    case reg::TransferControl:
        sequencer.WriteTransferControl(value);
        return 0;
    case reg::WrapAroundLock:
        sequencer.WriteWrapAroundLock(value);
        return 0;
    case reg::IntEnable:
        interrupts.Strobe(value);
        return 0;
    case reg::IsoIntEnable:
        lineEvents.Strobe(value);
        return 0;
    case reg::AFEConfig:
        sensor.WriteFrontEnd(value);
        return 0;
    case reg::DMAControl:
        dma.WriteControl(value);
        return 0;
    case reg::DMAIntEnable:
        dma.WriteInterruptEnable(value);
        return 0;
    default:
        // Remaining offsets are offered to the routing, which tells whether one is a counter
        // control; only then are command bits stripped.
        return routing.WriteCounterControl(offset, value) ? CounterControl::kCommands : 0;
    }
}

void Fpga::WriteArming(uint32_t value)
{
    // The bits have a priority: a reset beats a stop and a stop beats an arm, so 0x3 stops. A stop
    // does not cancel the DMA transfer, while the other two do.
    if ((value & kResets) != 0) {
        sequencer.Reset();
        frameTimer.Stop();
        lighting.WriteArming(LightingController::kDisarm);
        dma.CancelTransfer();
    } else if ((value & kStop) != 0) {
        sequencer.Stop();
    } else if ((value & kArm) != 0) {
        sequencer.Arm();
        dma.CancelTransfer();
    }
    routing.SetArmed(sequencer.IsArmed());
}

} // namespace zkvora::sim
