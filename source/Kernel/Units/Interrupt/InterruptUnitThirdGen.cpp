#include "Kernel/Units/Interrupt/InterruptUnitThirdGen.h"

#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Devices/VORADevice.h"
#include "Kernel/Units/AcqTrans/AcqTransUnitThirdGen.h"
#include "Kernel/Units/Serial/SerialUnit.h"
#include "Shared/Allocation.h"

#include <optional>

namespace zkvora {

using namespace Registers::ThirdGenFPGA;

namespace {

constexpr uint32_t kAcqUnitCauses =
    IntStatus::Serial | IntStatus::LockedBuffer | IntStatus::LostFrame | IntStatus::RunStarted |
    IntStatus::RunStopped | IntStatus::FrameStart | IntStatus::FrameEnd | IntStatus::LightingShortCircuit |
    IntStatus::Error1 | IntStatus::Error3 | IntStatus::Error5 | IntStatus::Error6;

// The causes that end an acquisition, in the order in which they are reported.
struct StopCause {
    uint32_t cause;
    std::optional<AcquisitionError> error;
};

constexpr StopCause kStopCauses[] = {
    {IntStatus::Error1, AcquisitionError::FifoOverflow},
    {IntStatus::Error3, AcquisitionError::ClockLost},
    {IntStatus::RunStopped, std::nullopt},
    {IntStatus::LightingShortCircuit, AcquisitionError::LightingShortCircuit},
    {IntStatus::Error5, AcquisitionError::Lighting},
    {IntStatus::Error6, AcquisitionError::CameraPower},
};

} // namespace

InterruptUnitThirdGen::InterruptUnitThirdGen(VORADevice* device, Status& status)
    : InterruptUnit(device, status), fpga_(device->GetChip<ThirdGenFPGA>()),
      primaryResolver_([this] { return PrimaryResolver(); }),
      secondaryResolver_([this] { return SecondaryResolver(); })
{
    if (!fpga_)
        SetError(status, KRO_ERR_NO_SUCH_CHIP);
    AddAcqUnitResolver([this](uint32_t causes) { SecondaryNonAcqUnitInterrupt(causes); }, nonAcqPending_,
                       status);
    for (uint32_t unit = 0; unit < kMaxAcqUnits; ++unit) {
        AddAcqUnitResolver([this, unit](uint32_t causes) { SecondaryAcqUnitInterrupt(unit, causes); },
                           acqPending_[unit], status);
    }
}

InterruptUnitThirdGen::~InterruptUnitThirdGen()
{
    DetachResolvers();
}

void InterruptUnitThirdGen::AddAcqUnitResolver(const CauseHandler& handler, std::atomic<uint32_t>& pending,
                                               Status& status)
{
    if (!IsError(status))
        CatchOutOfMemory(status, [&] { resolvers_.push_back({handler, &pending}); });
}

void InterruptUnitThirdGen::AttachResolvers(Status& status)
{
    if (!IsError(status))
        busInterrupt_ =
            GetDevice().GetBus()->attachInterrupt(&primaryResolver_, &secondaryResolver_, &status);
}

void InterruptUnitThirdGen::DetachResolvers()
{
    if (busInterrupt_ != tBusInterrupt::None)
        GetDevice().GetBus()->detachInterrupt(&busInterrupt_);
}

uint32_t InterruptUnitThirdGen::AcqUnitCount() const
{
    return std::min(GetDevice().GetTraits().acqUnitCount, kMaxAcqUnits);
}

void InterruptUnitThirdGen::EnableSource(uint32_t unit, Registers::Strobe source, Status& status)
{
    Fpga().Write(InUnit(unit, IntEnable::Offset), source.on, status);
}

void InterruptUnitThirdGen::DisableSource(uint32_t unit, Registers::Strobe source, Status& status)
{
    Fpga().WriteRegardless(InUnit(unit, IntEnable::Offset), source.off, status);
}

void InterruptUnitThirdGen::EnableRunInterrupt(uint32_t unit, Status& status)
{
    EnableSource(unit, IntEnable::Run, status);
}

void InterruptUnitThirdGen::DisableRunInterrupt(uint32_t unit, Status& status)
{
    DisableSource(unit, IntEnable::Run, status);
}

void InterruptUnitThirdGen::EnableFrameStart(uint32_t unit, uint32_t, Status& status)
{
    EnableSource(unit, IntEnable::FrameStart, status);
}

void InterruptUnitThirdGen::DisableFrameStart(uint32_t unit, Status& status)
{
    DisableSource(unit, IntEnable::FrameStart, status);
}

void InterruptUnitThirdGen::EnableTrigChanged(TriggerPinType type, uint32_t line, uint32_t, Status& status)
{
    Fpga().EnableTriggerLineInterrupt(type, line, status);
}

void InterruptUnitThirdGen::DisableTrigChanged(TriggerPinType type, uint32_t line, Status& status)
{
    Fpga().DisableTriggerLineInterrupt(type, line, status);
}

void InterruptUnitThirdGen::StartThemUpInternal(Status& status)
{
    if (!IsError(status))
        StrobeEveryUnit(IntEnable::Serial.on, IntEnable::TriggerLines.on);
}

void InterruptUnitThirdGen::ShutThemDownInternal(Status&)
{
    StrobeEveryUnit(IntEnable::Serial.off | IntEnable::LockedBuffer.off | IntEnable::LostFrame.off |
                        IntEnable::Error1.off | IntEnable::Run.off | IntEnable::FrameStart.off |
                        IntEnable::Error3.off,
                    IntEnable::BoardFault.off | IntEnable::TriggerLines.off);
}

void InterruptUnitThirdGen::StrobeEveryUnit(uint32_t unitBits, uint32_t boardBits)
{
    // A unit whose construction failed for want of the chip still shuts down when it is destroyed.
    if (!fpga_)
        return;
    for (uint32_t unit = 0; unit < AcqUnitCount(); ++unit)
        fpga_->WriteQuietly(InUnit(unit, IntEnable::Offset),
                            unitBits | Registers::BitIf(unit == 0, boardBits));
    fpga_->ReadQuietly(IntEnable::Offset);
}

// Reading a status register clears it, so unit 0's is read once for the board's causes and the unit's.
tBusInterruptStatusCode InterruptUnitThirdGen::PrimaryResolver()
{
    const uint32_t firstStatus = Fpga().ReadQuietly(IntStatus::Offset);
    uint32_t found = CollectBoardCauses(firstStatus);
    for (uint32_t unit = 0; unit < AcqUnitCount(); ++unit) {
        const uint32_t intStatus =
            unit == 0 ? firstStatus : Fpga().ReadQuietly(InUnit(unit, IntStatus::Offset));
        if (intStatus != 0)
            found |= CollectAcqUnitCauses(unit, intStatus);
    }
    return found != 0 ? tBusInterruptStatusCode::Handled : tBusInterruptStatusCode::NotMine;
}

uint32_t InterruptUnitThirdGen::CollectBoardCauses(uint32_t intStatus)
{
    if (intStatus & IntStatus::TriggerLines)
        Fpga().CollectTriggerLineChanges();
    if (intStatus & IntStatus::BoardFault) {
        Status ignored = 0;
        if (auto* monitor = GetDevice().GetChip<FaultMonitor>())
            monitor->AcknowledgeFault(ignored);
    }
    const uint32_t causes = intStatus & (IntStatus::TriggerLines | IntStatus::BoardFault);
    nonAcqPending_ |= causes;
    return causes;
}

uint32_t InterruptUnitThirdGen::CollectAcqUnitCauses(uint32_t unit, uint32_t intStatus)
{
    Status ignored = 0;
    Fpga().AccumulateBoardHealth(unit, ignored);
    if (intStatus & IntStatus::Serial) {
        if (auto* serial = GetDevice().GetUnit<SerialUnit>(unit))
            serial->PrimaryISR();
    }

    // These would fire again and again before the deferred pass gets to them.
    const auto disableIf = [&](uint32_t cause, Registers::Strobe source) {
        if (intStatus & cause)
            DisableSource(unit, source, ignored);
    };
    disableIf(IntStatus::LockedBuffer, IntEnable::LockedBuffer);
    disableIf(IntStatus::Error1, IntEnable::Error1);
    disableIf(IntStatus::Error3, IntEnable::Error3);
    if (intStatus & IntStatus::LightingShortCircuit)
        DisableLightingShortCircuit(unit, ignored);
    disableIf(IntStatus::Error5, IntEnable::Error5);
    disableIf(IntStatus::Error6, IntEnable::Error6);

    const uint32_t causes = intStatus & kAcqUnitCauses;
    acqPending_[unit] |= causes;
    return causes;
}

tBusInterruptStatusCode InterruptUnitThirdGen::SecondaryResolver()
{
    for (const ResolverEntry& entry : resolvers_) {
        if (const uint32_t causes = entry.pending->exchange(0))
            entry.handler(causes);
    }
    return tBusInterruptStatusCode::Handled;
}

void InterruptUnitThirdGen::SecondaryAcqUnitInterrupt(uint32_t unit, uint32_t causes)
{
    if (causes & IntStatus::Serial) {
        if (auto* serial = GetDevice().GetUnit<SerialUnit>(unit))
            serial->SecondaryISR();
    }
    if (causes & (IntStatus::LockedBuffer | IntStatus::LostFrame)) {
        if (auto* transferUnit = GetDevice().GetUnit<AcqTransUnitThirdGen>(unit))
            transferUnit->ServiceInterrupt(causes);
    }
    if (causes & IntStatus::FrameStart)
        GetUserModeInterrupt().SetFrameStart(unit);

    for (const auto& [cause, error] : kStopCauses) {
        if (!(causes & cause))
            continue;
        if (error)
            GetUserModeInterrupt().SetAcquisitionError(unit, *error);
        ReportStopped(unit);
    }
}

void InterruptUnitThirdGen::SecondaryNonAcqUnitInterrupt(uint32_t causes)
{
    if (causes & IntStatus::TriggerLines)
        Fpga().ServiceTriggerLineChanges(&GetUserModeInterrupt());
    if (causes & IntStatus::BoardFault) {
        for (uint32_t unit = 0; unit < AcqUnitCount(); ++unit) {
            GetUserModeInterrupt().SetAcquisitionError(unit, AcquisitionError::BoardFault);
            ReportStopped(unit);
        }
    }
}

void InterruptUnitThirdGen::ReportStopped(uint32_t unit)
{
    const auto* transferUnit = GetDevice().GetUnit<AcqTransUnit>(unit);
    const bool primary =
        transferUnit && transferUnit->GetAcquisitionMode() == AcquisitionMode::ToOnboardMemory;
    GetUserModeInterrupt().SetAcquisitionEngineStopped(unit, primary);
}

} // namespace zkvora
