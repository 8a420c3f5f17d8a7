/*
 * Adds to the common board what the third generation's FPGA offers: trigger change interrupts,
 * pulses made with user counters, and an optional encoder. The constructor reads how many user
 * counters there are, CreatePulseImp reserves one for each pulse, and ReleasePulseCounter makes it
 * available again.
 */
#include "User/Board/VORABoardThirdGen.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "User/Board/Encoder/EncoderCounter.h"
#include "User/TriggerDrive/PulseImp.h"
#include "User/TriggerDrive/TriggerDrive.h"

#include <zkvora/attributes.h>

#include <algorithm>

namespace zkvora {

VORABoardThirdGen::VORABoardThirdGen(VORADeviceHandle deviceHandle,
                                     const ConfigurationInfo& configurationInfo, Status& status)
    : VORABoard(deviceHandle, configurationInfo, status)
{
    using Counters = Registers::ThirdGenFPGA::NumUserCountersAndEncoders;
    const uint32_t word = Kernel::Read32(deviceHandle, ChipCode::ThirdGenFPGA, Counters::Offset, status);
    // The number from the register is capped, so that the counter indices used with
    // userCounterInUse_ stay below kMaxUserCounters.
    numUserCounters_ = std::min(Counters::UserCounters.Get(word), kMaxUserCounters);
}

void VORABoardThirdGen::EnableTrigChangedInterrupt(TriggerPinType type, uint32_t index, Status& status)
{
    RequirePin(type, index, status);
    Kernel::EnableTrigChangedInterrupt(GetDeviceHandle(), type, index, 0, status);
}

void VORABoardThirdGen::ReleaseTrigChangedInterrupt(TriggerPinType type, uint32_t index, Status& status)
{
    RequirePin(type, index, status);
    Kernel::ReleaseTrigChangedInterrupt(GetDeviceHandle(), type, index, status);
}

std::unique_ptr<PulseImp> VORABoardThirdGen::CreatePulseImp(const PulseConfig& config, uint32_t unitNumber,
                                                            Status& status)
{
    uint32_t counter = 0;
    // Takes the lowest free counter. With 0 and 1 in use and four in all, it stops at 2; with only
    // two in all, it ends at numUserCounters_, which means that none is free.
    while (counter < numUserCounters_ && userCounterInUse_[counter])
        ++counter;
    if (counter == numUserCounters_)
        SetError(status, KRO_ERR_TRIGGER_ROUTING);
    if (IsError(status))
        return nullptr;

    // GetAcqUnit dereferences its result unchecked, so the unit must be open.
    auto pulse = MakeUnique<ThirdGenPulseImp>(status, *this, GetAcqUnit(unitNumber), config, counter, status);
    if (IsError(status))
        return nullptr;
    // Reserved only once the pulse exists, so a failed attempt has nothing to give back.
    userCounterInUse_[counter] = true;
    return pulse;
}

void VORABoardThirdGen::CheckPulse(const PulseConfig& config, uint32_t unitNumber, Status& status) const
{
    CheckThirdGenPulse(*this, unitNumber, config, status);
}

void VORABoardThirdGen::ReleasePulseCounter(uint32_t counter)
{
    // The index is not checked, so it must be one that CreatePulseImp handed to a pulse.
    userCounterInUse_[counter] = false;
}

bool VORABoardThirdGen::HasEncoder(Status& status) const
{
    return (GetAttributeValue<uint32_t>(KRO_ATTR_EXTENDED_IO_CAPABILITIES, status) & KRO_IO_CAP_ENCODER) != 0;
}

std::unique_ptr<TriggerDrive> VORABoardThirdGen::CreatePrototypeTriggerDrive()
{
    return std::make_unique<TriggerDriveThirdGen>(*this, GetDeviceHandle());
}

std::unique_ptr<EncoderCounter> VORABoardThirdGen::CreateEncoderCounter(Status& status)
{
    // Null without an error tells the base class that the board simply has no encoder.
    if (!HasEncoder(status))
        return nullptr;
    return MakeUnique<EncoderCounterThirdGen>(status, GetEncoderManager());
}

} // namespace zkvora
