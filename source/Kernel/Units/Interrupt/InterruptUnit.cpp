#include "Kernel/Units/Interrupt/InterruptUnit.h"

#include "Kernel/Devices/VORADevice.h"
#include "Kernel/Units/AcqTrans/AcqTransUnit.h"

#include <utility>

namespace zkvora {
namespace {

// A failed enable is not counted, so that the next caller tries the hardware again.
template <typename Enable>
uint32_t AddUser(uint32_t& users, const Status& status, Enable enable)
{
    if (!IsError(status) && users == 0)
        enable();
    return IsError(status) ? users : ++users;
}

template <typename Disable>
uint32_t RemoveUser(uint32_t& users, Disable disable)
{
    if (users == 1)
        disable();
    return users == 0 ? 0 : --users;
}

bool MustWaitFor(BufferNumber awaited, BufferNumber current)
{
    if (awaited == BufferNumber::Latest() || awaited == BufferNumber::Oldest())
        return current.IsNone();
    return current.ComesBefore(awaited);
}

} // namespace

InterruptUnit::InterruptUnit(VORADevice* device, Status& status)
    : device_(*device), userModeInterrupt_(status)
{}

uint32_t InterruptUnit::TrigCountElems(TriggerPinType type)
{
    switch (type) {
    case TriggerPinType::External:
        return kMaxExternalLines;
    case TriggerPinType::KOLB:
        return kMaxKOLBLines;
    case TriggerPinType::IsolatedInput:
    case TriggerPinType::IsolatedOutput:
        return kMaxIsolatedLines;
    default:
        return 0;
    }
}

void InterruptUnit::StartThemUp(Status& status)
{
    if (IsError(status) || ++startCount_ != 1)
        return;
    StartThemUpInternal(status);
    if (IsError(status))
        --startCount_;
}

void InterruptUnit::ShutThemDown(Status& status)
{
    if (startCount_ != 0 && --startCount_ == 0)
        ShutThemDownInternal(status);
}

uint32_t InterruptUnit::AddInterruptUse(UnitSource& source, uint32_t unit, uint32_t value, Status& status)
{
    if (!CheckAcqUnit(unit, status))
        return 0;
    return AddUser(source.users[unit], status, [&] { (this->*source.enable)(unit, value, status); });
}

uint32_t InterruptUnit::RemoveInterruptUse(UnitSource& source, uint32_t unit, Status& status)
{
    if (!CheckAcqUnit(unit, status))
        return 0;
    return RemoveUser(source.users[unit], [&] { (this->*source.disable)(unit, status); });
}

// The source is enabled before the number is read, or a buffer that arrived in between would wake nobody.
bool InterruptUnit::AddBufferInterruptUse(UnitSource& source, uint32_t unit, BufferNumber awaited,
                                          CurrentNumber currentNumber, uint32_t value, Status& status)
{
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return false;
    const auto* transferUnit = device_.GetUnit<AcqTransUnit>(unit);
    if (!transferUnit)
        SetError(status, KRO_ERR_NOT_SUPPORTED);

    AddInterruptUse(source, unit, value, status);
    if (!transferUnit || IsError(status))
        return false;
    if (awaited == BufferNumber::Next() || MustWaitFor(awaited, (transferUnit->*currentNumber)(status)))
        return true;
    RemoveInterruptUse(source, unit, status);
    return false;
}

uint32_t InterruptUnit::EnableFrameStartInterrupt(uint32_t unit, uint32_t value, Status& status)
{
    return AddInterruptUse(frameStart_, unit, value, status);
}

uint32_t InterruptUnit::ReleaseFrameStartInterrupt(uint32_t unit, Status& status)
{
    return RemoveInterruptUse(frameStart_, unit, status);
}

bool InterruptUnit::EnableTICChangedInterrupt(uint32_t unit, BufferNumber awaited, uint32_t value,
                                              Status& status)
{
    return AddBufferInterruptUse(tic_, unit, awaited, &AcqTransUnit::GetLastTransferredBufferNum, value,
                                 status);
}

uint32_t InterruptUnit::ReleaseTICChangedInterrupt(uint32_t unit, Status& status)
{
    return RemoveInterruptUse(tic_, unit, status);
}

bool InterruptUnit::EnableAICChangedInterrupt(uint32_t unit, BufferNumber awaited, uint32_t value,
                                              Status& status)
{
    return AddBufferInterruptUse(aic_, unit, awaited, &AcqTransUnit::GetLastAcquiredBufferNum, value, status);
}

uint32_t InterruptUnit::ReleaseAICChangedInterrupt(uint32_t unit, Status& status)
{
    return RemoveInterruptUse(aic_, unit, status);
}

uint32_t* InterruptUnit::FindLineUsers(TriggerPinType type, uint32_t line, Status& status)
{
    if (line < TrigCountElems(type))
        return &lineUsers_[static_cast<size_t>(type)][line];
    SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
    return nullptr;
}

uint32_t InterruptUnit::EnableTrigChangedCounted(TriggerPinType type, uint32_t line, uint32_t value,
                                                 Status& status)
{
    uint32_t* users = FindLineUsers(type, line, status);
    if (!users || IsError(status))
        return 0;
    return AddUser(*users, status, [&] { EnableTrigChanged(type, line, value, status); });
}

uint32_t InterruptUnit::DisableTrigChangedCounted(TriggerPinType type, uint32_t line, Status& status)
{
    uint32_t* users = FindLineUsers(type, line, status);
    return users ? RemoveUser(*users, [&] { DisableTrigChanged(type, line, status); }) : 0;
}

void InterruptUnit::ReleaseAllInterrupts(Status& status)
{
    for (UnitSource* source : {&tic_, &aic_, &frameStart_}) {
        for (uint32_t unit = 0; unit < kMaxAcqUnits; ++unit) {
            if (std::exchange(source->users[unit], 0) != 0)
                (this->*source->disable)(unit, status);
        }
    }
    for (uint32_t type = 0; type < kPinTypeCount; ++type) {
        for (uint32_t line = 0; line < kMaxExternalLines; ++line) {
            if (std::exchange(lineUsers_[type][line], 0) != 0)
                DisableTrigChanged(TriggerPinType{type}, line, status);
        }
    }
}

} // namespace zkvora
