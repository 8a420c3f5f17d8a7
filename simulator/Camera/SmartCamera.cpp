/*
 * Puts the control interface and the device properties onto the parts of one camera. Calls that
 * touch the FPGA go through WithFpga or an Access, which hold the bus lock and wake the engine on
 * the way out if it has work. Board memory, LEDs and properties are reached without that lock
 * here.
 */
#include "Camera/SmartCamera.h"

#include "Camera/Machine.h"
#include "Platform/BoardSupport.h"

namespace zkvora::sim {
namespace {

using enum BoardMemory::Chip;

constexpr uint32_t kFirstSerialNumber = 0x01A2B301;

// The causes must stand in the order of the Fault enumerators, which serve as the index; a value
// past the fourth makes at() throw.
constexpr uint32_t CauseOf(Fault fault)
{
    constexpr std::array kCauses = {cause::FifoOverflow, cause::ClockLost, cause::LightingShortCircuit,
                                    cause::LightingFailure};
    return kCauses.at(static_cast<std::size_t>(fault));
}

} // namespace

// The serial number rises with the index, so camera 2 gets 0x01A2B303 and no two cameras of a set
// start with the same one.
SmartCamera::SmartCamera(uint32_t index, const Options& options)
    : index_(index), board_(options.sensor, kFirstSerialNumber + index), fpga_(board_, options),
      engine_(fpga_, busMutex_)
{}

uint32_t SmartCamera::getProperty(tDeviceProperty property, int32_t* /*status*/)
{
    // Any property read makes this the calling thread's current camera, for which
    // Machine::CurrentBoard then answers.
    Machine::NoteCameraInUse(index_);
    switch (property) {
    case tDeviceProperty::BusAddress:
        return index_;
    case tDeviceProperty::BusKind:
        return 0;
    case tDeviceProperty::PciDeviceId:
        return kSmartCameraPciDeviceId;
    case tDeviceProperty::DriverInterface:
        return driverInterface_;
    default:
        return kNoPropertyValue;
    }
}

void SmartCamera::setProperty(tDeviceProperty property, const uint32_t* value, int32_t* /*status*/)
{
    if (property == tDeviceProperty::DriverInterface)
        driverInterface_ = *value;
}

void SmartCamera::SetPacing(Pacing pacing)
{
    WithFpga([&](Fpga& fpga) { fpga.frameTimer.SetPacing(pacing); });
}

void SmartCamera::Step(uint32_t frames)
{
    Access access(*this);
    fpga_.frameTimer.GrantSteps(frames);
    // The Access wakes the engine only when it is destroyed, which would be after the wait, so the
    // wake is explicit here.
    engine_.WakeIfNeeded();
    engine_.WaitUntilIdle(access.lock);
    fpga_.frameTimer.GrantSteps(0);
}

void SmartCamera::WaitUntilIdle()
{
    Access access(*this);
    engine_.WaitUntilIdle(access.lock);
}

void SmartCamera::SetIsolatedInput(uint32_t line, bool high)
{
    WithFpga([&](Fpga& fpga) { fpga.routing.SetInput(line, high); });
}

bool SmartCamera::IsolatedOutput(uint32_t line)
{
    return WithFpga([&](Fpga& fpga) {
        // Counter phases that are already due end first, so the answer holds for now and not for
        // the last event.
        fpga.routing.Settle();
        return reg::Field(fpga.routing.LineLevels(), LineEvents::kFirstOutput + line, 1) != 0;
    });
}

void SmartCamera::TurnEncoder(int32_t steps)
{
    WithFpga([&](Fpga& fpga) { fpga.routing.TurnEncoder(steps); });
}

std::vector<RegisterWrite> SmartCamera::Writes()
{
    return WithFpga([](Fpga& fpga) { return fpga.registers.Writes(); });
}

// Filters a copy taken under the lock, and sees only the writes still in the log: at most the
// newest 4096 since it was last cleared.
std::vector<uint32_t> SmartCamera::WritesTo(uint32_t offset)
{
    std::vector<uint32_t> values;
    for (const RegisterWrite& write : Writes()) {
        if (write.offset == offset)
            values.push_back(write.value);
    }
    return values;
}

uint64_t SmartCamera::ReadCount(uint32_t offset)
{
    return WithFpga([&](Fpga& fpga) { return fpga.registers.ReadCount(offset); });
}

void SmartCamera::ClearLog()
{
    WithFpga([](Fpga& fpga) { fpga.registers.ClearLog(); });
}

uint32_t SmartCamera::Peek(uint32_t offset)
{
    return WithFpga([&](Fpga& fpga) { return fpga.Peek(offset); });
}

LightingState SmartCamera::Lighting()
{
    return WithFpga([](Fpga& fpga) { return fpga.lighting.State(); });
}

uint32_t SmartCamera::Led(uint32_t led)
{
    return board_.leds.at(led);
}

uint64_t SmartCamera::ImageLedBlinks()
{
    return board_.imageLedBlinks;
}

uint64_t SmartCamera::FramesWritten()
{
    return WithFpga([](Fpga& fpga) { return fpga.sequencer.Acquired(); });
}

std::chrono::steady_clock::time_point SmartCamera::LastFrameTime()
{
    const Access access(*this);
    return engine_.LastFrameTime();
}

uint32_t SmartCamera::SerialNumber()
{
    return board_.ReadWord(BootRom, BoardMemory::kSerialNumber, sizeof(uint32_t));
}

void SmartCamera::HoldBits(uint32_t offset, uint32_t mask, uint32_t value)
{
    WithFpga([&](Fpga& fpga) { fpga.registers.HoldBits(offset, mask, value); });
}

void SmartCamera::Raise(Fault fault)
{
    WithFpga([&](Fpga& fpga) { fpga.interrupts.Raise(CauseOf(fault)); });
}

void SmartCamera::FailNextTransfer()
{
    WithFpga([](Fpga& fpga) { fpga.dma.InjectFault(); });
}

void SmartCamera::SetEeprom16(uint32_t offset, uint16_t value)
{
    board_.WriteWord(Eeprom, offset, sizeof value, value);
}

void SmartCamera::SetEeprom32(uint32_t offset, uint32_t value)
{
    board_.WriteWord(Eeprom, offset, sizeof value, value);
}

void SmartCamera::SetBootRom32(uint32_t offset, uint32_t value)
{
    board_.WriteWord(BootRom, offset, sizeof value, value);
}

void SmartCamera::SetProductNumber(uint32_t number)
{
    board_.productNumber = number;
}

void SmartCamera::FailEepromReadsAt(uint32_t offset, bool fail)
{
    // One offset at a time can be refused: a new one replaces the old, and a false `fail` lifts
    // the refusal whatever offset is given.
    board_.refusedEepromByte = fail ? offset : BoardMemory::kNoByte;
}

void SmartCamera::FailAliveTest(bool fail)
{
    WithFpga([&](Fpga& fpga) { fpga.failsAliveTest = fail; });
}

void SmartCamera::Remove()
{
    // The camera object lives on in the Machine, so FindCamera still returns it and Insert can put
    // it back.
    Machine::Get().Tree().Remove(*this);
}

void SmartCamera::Insert()
{
    Machine::Get().Tree().Insert(*this);
}

} // namespace zkvora::sim
