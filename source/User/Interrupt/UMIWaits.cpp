#include "User/Interrupt/UMIWaits.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"

namespace zkvora::UMIWaits {
namespace {

bool IsAtLevel(KRO_SIGNAL_STATE mode, bool high)
{
    return mode == (high ? KRO_SIGNAL_STATE_HIGH : KRO_SIGNAL_STATE_LOW);
}

} // namespace

bool Wait::ShouldBeQueued(Status& status)
{
    if (unit_.GetExecutionState() < ExecutionState::Initialized)
        SetError(status, KRO_ERR_NOT_INITIALIZED);
    return !IsError(status) && Arm(status);
}

bool Wait::StateChanging(ExecutionState, ExecutionState newState)
{
    return newState < ExecutionState::Initialized && EndWith(KRO_ERR_NOT_INITIALIZED);
}

bool Wait::EndWith(Status error)
{
    SetError(status_, error);
    return true;
}

bool AcquisitionWait::StateChanging(ExecutionState oldState, ExecutionState newState)
{
    if (newState == ExecutionState::Stopped)
        return EndWith(KRO_ERR_BUFFER_NOT_AVAILABLE);
    return Wait::StateChanging(oldState, newState);
}

const UserModeInterruptInfo::AcqUnitData& AcquisitionWait::UnitData(const UserModeInterruptInfo& info) const
{
    return info.acqUnit[unit_.GetNumber()];
}

bool AcquisitionWait::EndOnAcquisitionError(const UserModeInterruptInfo& info)
{
    const Status error = info.GetHighestPriorityAcquisitionError(unit_.GetNumber());
    return IsError(error) && EndWith(error);
}

bool BufferWait::LastChance(Status status)
{
    Status dropped = 0;
    return (status == KRO_ERR_BUFFER_NOT_AVAILABLE || status == kStatusTimeout) &&
           IsReachedBy(ReadCount(dropped), BufferNumber::kHalfRange);
}

bool BufferWait::IsReachedBy(BufferNumber current, uint32_t maxLead) const
{
    return wanted_.IsNone() || (!current.IsNone() && wanted_.DistanceTo(current) <= maxLead);
}

bool AICWait::Arm(Status& status)
{
    return unit_.EnableAICChangedInterrupt(wanted_, status);
}

void AICWait::DisableInterrupt(Status& status)
{
    unit_.ReleaseAICChangedInterrupt(status);
}

bool AICWait::Satisfied(const UserModeInterruptInfo& info)
{
    const auto& data = UnitData(info);
    return (data.acquiredChanged && IsReachedBy(data.acquiredNumber)) || EndOnAcquisitionError(info);
}

BufferNumber AICWait::ReadCount(Status& status)
{
    return unit_.GetLastAcquiredBufferNum(status);
}

bool TICWait::Arm(Status& status)
{
    return unit_.EnableTICChangedInterrupt(wanted_, status);
}

void TICWait::DisableInterrupt(Status& status)
{
    unit_.ReleaseTICChangedInterrupt(status);
}

bool TICWait::Satisfied(const UserModeInterruptInfo& info)
{
    const auto& data = UnitData(info);
    return (data.transferredChanged && IsReachedBy(data.transferredNumber)) || EndOnAcquisitionError(info);
}

bool TICWait::StateChanging(ExecutionState oldState, ExecutionState newState)
{
    if (newState == ExecutionState::Stopped &&
        unit_.GetAttributeValue<uint32_t>(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status_) == 0)
        return false;
    return BufferWait::StateChanging(oldState, newState);
}

BufferNumber TICWait::ReadCount(Status& status)
{
    return unit_.GetLastTransferredBufferNum(status);
}

bool TriggerWait::Arm(Status& status)
{
    if (IsAtWantedLevel(status))
        return false;

    unit_.GetBoard().EnableTrigChangedInterrupt(type_, line_, status);
    armed_ = !IsError(status);

    // A level that the line reached while its interrupt was still off is never reported.
    if (!armed_ || !IsAtWantedLevel(status))
        return true;
    DisableInterrupt(status);
    return false;
}

void TriggerWait::DisableInterrupt(Status& status)
{
    if (std::exchange(armed_, false))
        RunRegardless(status,
                      [&](Status& own) { unit_.GetBoard().ReleaseTrigChangedInterrupt(type_, line_, own); });
}

bool TriggerWait::Satisfied(const UserModeInterruptInfo& info)
{
    const UserModeInterruptInfo::Line line = info.GetLine(type_, line_);
    if (!line.groupChanged)
        return false;
    if (line.storm)
        return EndWith(KRO_ERR_TRIGGER_STORM);

    switch (mode_) {
    case KRO_SIGNAL_STATE_RISING:
        return SawEdgeTo(KRO_SIGNAL_STATE_HIGH, line);
    case KRO_SIGNAL_STATE_FALLING:
        return SawEdgeTo(KRO_SIGNAL_STATE_LOW, line);
    case KRO_SIGNAL_STATE_HIGH:
    case KRO_SIGNAL_STATE_LOW:
        return IsAtLevel(mode_, line.high) || line.edges != 0;
    default:
        return true;
    }
}

bool TriggerWait::IsAtWantedLevel(Status& status) const
{
    return IsAtLevel(mode_, (unit_.GetBoard().GetTriggerState(type_, status) >> line_ & 1) != 0);
}

bool TriggerWait::SawEdgeTo(KRO_SIGNAL_STATE level, const UserModeInterruptInfo::Line& line)
{
    if (line.edges != 1)
        return line.edges > 1;
    // After one edge the wrong way, reaching the level is the wanted edge.
    mode_ = level;
    return IsAtLevel(level, line.high);
}

bool ExecutionStateWait::Arm(Status&)
{
    return !IsAtWantedLevel(unit_.GetExecutionState());
}

bool ExecutionStateWait::StateChanging(ExecutionState oldState, ExecutionState newState)
{
    return IsAtWantedLevel(newState) || (mode_ == KRO_SIGNAL_STATE_RISING && newState == state_) ||
           (mode_ == KRO_SIGNAL_STATE_FALLING && oldState == state_) ||
           Wait::StateChanging(oldState, newState);
}

bool ExecutionStateWait::IsAtWantedLevel(ExecutionState state) const
{
    return IsAtLevel(mode_, state == state_);
}

bool FrameStartWait::Arm(Status& status)
{
    unit_.EnableFrameStartInterrupt(status);
    armed_ = !IsError(status);
    return true;
}

void FrameStartWait::DisableInterrupt(Status& status)
{
    if (std::exchange(armed_, false))
        RunRegardless(status, [&](Status& own) { unit_.ReleaseFrameStartInterrupt(own); });
}

bool FrameStartWait::Satisfied(const UserModeInterruptInfo& info)
{
    return UnitData(info).frameStart || EndOnAcquisitionError(info);
}

bool PrimaryEngineStoppedWait::Satisfied(const UserModeInterruptInfo& info)
{
    return EndOnAcquisitionError(info) || UnitData(info).primaryEngineStopped;
}

bool AcquisitionEngineStoppedWait::Satisfied(const UserModeInterruptInfo& info)
{
    return EndOnAcquisitionError(info) || UnitData(info).acquisitionEngineStopped;
}

} // namespace zkvora::UMIWaits
