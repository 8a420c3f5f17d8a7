#include "Kernel/Units/Interrupt/InterruptUnitMorvaleBased.h"

#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Devices/VORADevice.h"
#include "Kernel/Units/AcqTrans/AcqTransUnitMorvaleBased.h"

namespace zkvora {

using namespace Registers::ThirdGenFPGA;

InterruptUnitMorvaleBased::InterruptUnitMorvaleBased(VORADevice* device, Status& status)
    : InterruptUnitThirdGen(device, status), transferUnit_(device->GetUnit<AcqTransUnitMorvaleBased>(0))
{
    if (!transferUnit_)
        SetError(status, KRO_ERR_NOT_SUPPORTED);
    AddAcqUnitResolver([this](uint32_t causes) { SecondaryMorvaleResolver(causes); }, dmaPending_, status);
    ShutThemDownInternal(status);
    AttachResolvers(status);
}

InterruptUnitMorvaleBased::~InterruptUnitMorvaleBased()
{
    Status ignored = 0;
    ShutThemDownInternal(ignored);
    DetachResolvers();
}

void InterruptUnitMorvaleBased::EnableDMADoneInterrupt(Status& status)
{
    if (!IsError(status))
        Fpga().WriteQuietly(MorvaleDMA::IntEnable::Offset, MorvaleDMA::IntEnable::Done.on);
}

void InterruptUnitMorvaleBased::DisableDMADoneInterrupt(Status&)
{
    Fpga().WriteQuietly(MorvaleDMA::IntEnable::Offset, MorvaleDMA::IntEnable::Done.off);
}

void InterruptUnitMorvaleBased::EnableNByteInterrupt(uint32_t bytes, Status& status)
{
    if (IsError(status))
        return;
    Fpga().WriteQuietly(MorvaleDMA::NByteInterruptThreshold::Offset, bytes);
    Fpga().WriteQuietly(MorvaleDMA::IntEnable::Offset, MorvaleDMA::IntEnable::NBytes.on);
}

void InterruptUnitMorvaleBased::DisableNByteInterrupt(Status&)
{
    Fpga().WriteQuietly(MorvaleDMA::IntEnable::Offset, MorvaleDMA::IntEnable::NBytes.off);
}

// There is one lighting controller, and it reports through acquisition unit 0.
void InterruptUnitMorvaleBased::EnableLightingShortCircuit(uint32_t, Status& status)
{
    if (!IsError(status))
        Fpga().WriteQuietly(IntEnable::Offset, IntEnable::LightingShortCircuit.on);
}

void InterruptUnitMorvaleBased::DisableLightingShortCircuit(uint32_t, Status&)
{
    Fpga().WriteQuietly(IntEnable::Offset, IntEnable::LightingShortCircuit.off);
}

// The engine stands still until it is given the next buffer, so that cannot wait for the deferred pass.
tBusInterruptStatusCode InterruptUnitMorvaleBased::PrimaryResolver()
{
    const uint32_t causes = Fpga().ReadQuietly(MorvaleDMA::IntStatus::Offset);
    if (causes & MorvaleDMA::IntStatus::Done)
        transferUnit_->HandleDMADone();
    dmaPending_ |= causes;

    const tBusInterruptStatusCode others = InterruptUnitThirdGen::PrimaryResolver();
    return causes != 0 ? tBusInterruptStatusCode::Handled : others;
}

void InterruptUnitMorvaleBased::SecondaryMorvaleResolver(uint32_t causes)
{
    if (causes & MorvaleDMA::IntStatus::Done)
        transferUnit_->ServiceDMADone(GetUserModeInterrupt());
    if (causes & MorvaleDMA::IntStatus::NBytes)
        transferUnit_->ServiceTransfer(GetUserModeInterrupt());
}

} // namespace zkvora
