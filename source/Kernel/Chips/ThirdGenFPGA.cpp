// The FPGA's identity, the life cycle of an acquisition, and the trigger lines. Its configuration, video
// detection and pattern generation have files of their own.

#include "Kernel/Chips/ThirdGenFPGA.h"

#include "Kernel/Chips/Polling.h"
#include "Kernel/Devices/VORADeviceThirdGen.h"
#include "Kernel/Units/AcqTrans/AcqTransUnitThirdGen.h"

namespace zkvora {

using namespace Registers::ThirdGenFPGA;

namespace {

// Starts the FPGA, takes acquisitions from start to stop, and passes trigger-line work to four
// sources that are set apart by their wiring tables. The constructor programs the chip and accepts
// it only after the register test in IsAlive. An acquisition goes through ConfigureBoard, Run,
// InitiateStop, AwaitStop and UnconfigureBoard in that order. ConfigureBoard stores the stop
// timeout that AwaitStop uses and clears the health bits that AccumulateBoardHealth gathers.
constexpr uint32_t kIOBoardTimeoutMs = 15;
constexpr uint32_t kBusFifoTimeoutMs = 200;
// The two patterns are complements of each other, so the two rounds in IsAlive test every bit both
// as 0 and as 1.
constexpr std::array<uint32_t, 2> kAlivePatterns = {0x5A3CC3A5, 0xA5C33C5A};

constexpr TriggerLineSource::Wiring kExternalLines = {
    .pinType = TriggerPinType::External,
    .lineCount = kMaxExternalLines,
    .enableRegister = TTLIntEnable::Offset,
    .enableLine0 = TTLIntEnable::Line0,
    .statusRegister = TTLIntStatus::Offset,
    .lowerEvents = TTLIntStatus::LowerEvents,
    .upperEvents = TTLIntStatus::UpperEvents,
    .levelRegister = TriggerInputStatus::Offset,
    .levels = TriggerInputStatus::Lines,
};

constexpr TriggerLineSource::Wiring kKOLBLines = {
    .pinType = TriggerPinType::KOLB,
    .lineCount = kMaxKOLBLines,
    .enableRegister = KOLBIntEnable::Offset,
    .enableLine0 = KOLBIntEnable::Line0,
    .statusRegister = KOLBIntStatus::Offset,
    .lowerEvents = KOLBIntStatus::LowerEvents,
    .upperEvents = KOLBIntStatus::UpperEvents,
    .levelRegister = KOLBInputStatus::Offset,
    .levels = KOLBInputStatus::Lines,
};

constexpr TriggerLineSource::Wiring kIsolatedInputs = {
    .pinType = TriggerPinType::IsolatedInput,
    .lineCount = kMaxIsolatedLines,
    .enableRegister = IsoIntEnable::Offset,
    .enableLine0 = IsoIntEnable::Input0,
    .statusRegister = IsoIntStatus::Offset,
    .lowerEvents = IsoIntStatus::InputLowerEvents,
    .upperEvents = IsoIntStatus::InputUpperEvents,
    .levelRegister = IsoStatus::Offset,
    .levels = IsoStatus::Inputs,
};

// Isolated inputs and outputs share their enable, status and level registers; only the bit fields
// named in the two tables keep them apart.
constexpr TriggerLineSource::Wiring kIsolatedOutputs = {
    .pinType = TriggerPinType::IsolatedOutput,
    .lineCount = kMaxIsolatedLines,
    .enableRegister = IsoIntEnable::Offset,
    .enableLine0 = IsoIntEnable::Output0,
    .statusRegister = IsoIntStatus::Offset,
    .lowerEvents = IsoIntStatus::OutputLowerEvents,
    .upperEvents = IsoIntStatus::OutputUpperEvents,
    .levelRegister = IsoStatus::Offset,
    .levels = IsoStatus::Outputs,
};

// Any other kind yields 0, and SetTriggerLineFilter then writes back exactly what it read.
uint32_t FilterBitsOf(TriggerPinType type)
{
    return Registers::BitIf(type == TriggerPinType::External, TriggerLineFiltering::ExternalLines) |
           Registers::BitIf(type == TriggerPinType::KOLB, TriggerLineFiltering::KOLBLines);
}

} // namespace

ThirdGenFPGA::Programmer ThirdGenFPGA::MakeNoOpFPGAProgrammer()
{
    // The function has an empty body but is not itself empty: the constructor treats an empty
    // Programmer as a failed start.
    return [](Status&) {};
}

ThirdGenFPGA::ThirdGenFPGA(VORADeviceThirdGen* device, const Programmer& programFPGA, Status& status)
    : Chip(device, 0, device->GetThirdGenFPGAWindowOffset(), device->GetThirdGenFPGAWindowSize(), status),
      device_(*device), triggerLineSources_{{{*this, kExternalLines},
                                             {*this, kKOLBLines},
                                             {*this, kIsolatedInputs},
                                             {*this, kIsolatedOutputs}}}
{
    if (!IsError(status) && programFPGA)
        programFPGA(status);
    // An error from the base class or from programming is kept as it is, rather than replaced by
    // the general start failure below.
    if (IsError(status))
        return;
    if (programFPGA && IsAlive())
        WriteQuietly(Arming::Offset, Arming::PowerOnReset);
    else
        SetError(status, KRO_ERR_DEVICE_START_FAILED);
}

bool ThirdGenFPGA::IsAlive() const
{
    for (const uint32_t pattern : kAlivePatterns) {
        WriteQuietly(Alive::Offset, pattern);
        // One register must return the pattern and the other its complement: after writing
        // 0x5A3CC3A5, NotAlive has to read 0xA5C33C5A. A single mismatch in either round fails the
        // test.
        if (ReadQuietly(Alive::Offset) != pattern || ReadQuietly(NotAlive::Offset) != ~pattern)
            return false;
    }
    // An I/O board takes a moment to announce itself, and the FPGA works without one.
    PollUntil(kIOBoardTimeoutMs, [this] { return IsIOBoardPresent(); });
    return true;
}

// The bus posts writes; a read completes only after all of them have arrived.
void ThirdGenFPGA::FlushWrites() const
{
    ReadQuietly(Alive::Offset);
}

bool ThirdGenFPGA::IsIOBoardPresent() const
{
    return (ReadQuietly(TriggerInputStatus::Offset) & TriggerInputStatus::IOBoardPresent) != 0;
}

uint32_t ThirdGenFPGA::GetMinDriverVersion(Status& status) const
{
    const uint32_t version = Read(MinDriverVersion::Offset, status);
    // Major starts at bit 24, minor at bit 20 and fix at bit 16, so version 2.3.1 becomes
    // 0x02310000.
    return MinDriverVersion::Major.Get(version) << 24 | MinDriverVersion::Minor.Get(version) << 20 |
           MinDriverVersion::Fix.Get(version) << 16;
}

void ThirdGenFPGA::Run(uint32_t unit, Status& status)
{
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return;
    WriteQuietly(InUnit(unit, DatapathControl::Offset), DatapathControl::Run);
    // This read forces the posted write out, so the data path is running before the start command
    // reaches the FPGA.
    ReadQuietly(InUnit(unit, DatapathControl::Offset));
    Write(InUnit(unit, Arming::Offset), Arming::Start, status);
    FlushWrites();
}

void ThirdGenFPGA::InitiateStop(uint32_t unit, Status& status)
{
    // The quiet write keeps its own status, so an error the caller already holds does not prevent
    // the stop.
    if (CheckAcqUnit(unit, status))
        WriteQuietly(InUnit(unit, Arming::Offset), Arming::Stop);
}

BufferNumber ThirdGenFPGA::AwaitStop(uint32_t unit, Status& status)
{
    if (!CheckAcqUnit(unit, status))
        return BufferNumber::None();

    const RegisterOffset arming = InUnit(unit, Arming::Offset);
    // The wait is limited by the frame wait time from ConfigureBoard and is 0 for a unit that was
    // never configured. Running out of time is not reported; the last buffer number is read either
    // way.
    PollUntil(stopTimeoutMs_[unit], [&] { return (ReadQuietly(arming) & Arming::Busy) == 0; });

    if (const auto* transferUnit = device_.GetUnit<AcqTransUnitThirdGen>(unit))
        return transferUnit->ReadLastAcquiredBufferNum(status);
    SetError(status, KRO_ERR_NOT_SUPPORTED);
    return BufferNumber::None();
}

void ThirdGenFPGA::UnconfigureBoard(uint32_t unit, Status& status)
{
    if (!CheckAcqUnit(unit, status))
        return;
    // Health is gathered before the unit is reset. The accumulated copy stays readable until the
    // next ConfigureBoard clears it.
    AccumulateBoardHealth(unit, status);
    Write(InUnit(unit, TriggerMode::Offset), 0, status);
    // Written quietly so that the unit is disarmed even if one of the steps above failed.
    WriteQuietly(InUnit(unit, Arming::Offset), Arming::Reset);
}

void ThirdGenFPGA::WaitForBusFifoEmpty(uint32_t unit, Status& status) const
{
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return;
    const auto isEmpty = [&] {
        return (Read(InUnit(unit, BusFifoStatus::Offset), status) & BusFifoStatus::NotEmpty) == 0;
    };
    PollUntil(kBusFifoTimeoutMs, isEmpty);
    // The condition is evaluated once more after the poll, so a FIFO that drains at the very end
    // of the wait still counts as empty.
    if (!isEmpty())
        SetError(status, KRO_ERR_BUS_FIFO_NOT_EMPTY);
}

uint32_t ThirdGenFPGA::AccumulateBoardHealth(uint32_t unit, Status& status)
{
    if (!CheckAcqUnit(unit, status))
        return 0;
    // The atomic OR merges and returns the new value in one step, so overlapping callers cannot
    // lose each other's bits. With 0x1 stored and 0x4 read, the result is 0x5.
    return boardHealth_[unit] |= Read(InUnit(unit, BoardHealth::Offset), status);
}

void ThirdGenFPGA::SetTriggerLineFilter(TriggerPinType type, bool enable, Status& status)
{
    const uint32_t bits = FilterBitsOf(type);
    const uint32_t filtering = Read(TriggerLineFiltering::Offset, status);
    Write(TriggerLineFiltering::Offset, enable ? filtering | bits : filtering & ~bits, status);
}

void ThirdGenFPGA::SetExtTrigSignalling9511(uint32_t line, bool value, Status& status)
{
    const DeviceTraits& traits = device_.GetTraits();
    if (line >= traits.externalTriggerLines)
        return SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
    if (!traits.hasSignallingSelector)
        return SetError(status, KRO_ERR_NOT_SUPPORTED);

    // Each line has one selector bit, at the position of its number. The others are read first and
    // written back unchanged.
    const uint32_t selectors = Read(TriggerResourceMuxControl::Offset, status);
    Write(TriggerResourceMuxControl::Offset, Registers::BitField{line, line}.Replace(selectors, value),
          status);
}

TriggerLineSource* ThirdGenFPGA::FindTriggerLineSource(TriggerPinType type)
{
    for (TriggerLineSource& source : triggerLineSources_) {
        if (source.GetPinType() == type)
            return &source;
    }
    // Pin types without a wiring table, such as CameraControl, end here. The enable and disable
    // calls then return without touching the status.
    return nullptr;
}

void ThirdGenFPGA::EnableTriggerLineInterrupt(TriggerPinType type, uint32_t line, Status& status)
{
    if (const TriggerLineSource* source = FindTriggerLineSource(type))
        source->Enable(line, status);
}

void ThirdGenFPGA::DisableTriggerLineInterrupt(TriggerPinType type, uint32_t line, Status& status)
{
    if (const TriggerLineSource* source = FindTriggerLineSource(type))
        source->Disable(line, status);
}

void ThirdGenFPGA::CollectTriggerLineChanges()
{
    // Every source is visited, because one interrupt can stand for changes on several kinds of
    // line.
    for (TriggerLineSource& source : triggerLineSources_)
        source.Collect();
}

void ThirdGenFPGA::ServiceTriggerLineChanges(UserModeInterrupt* userModeInterrupt)
{
    for (TriggerLineSource& source : triggerLineSources_)
        source.Report(userModeInterrupt);
}

} // namespace zkvora
