#include "User/Attribute/AcqUnitAttribute.h"

#include "User/Board/VORAAcqUnit.h"

namespace zkvora {
namespace {

using enum ExecutionState;

constexpr uint32_t kConfiguredStates = StateMask(BoardConfigured, AcquisitionConfigured);

/// Tells "not now" from "never": what an initialised unit allows only needs the acquisition out of the way.
Status Refusal(uint32_t mask, Status never)
{
    return IsInMask(Initialized, mask) ? KRO_ERR_ACQUIRING : never;
}

/// Whether the access rules let a Set in this state through to the manager, live or to be stored.
bool SetReachesTheManager(ExecutionState state, uint32_t mask)
{
    if (IsAcquiring(state))
        return IsInMask(state, mask);
    if (IsInMask(state, kConfiguredStates))
        return (mask & kConfiguredStates) != 0;
    if (state == Stopped)
        return IsInMask(Running, mask) || IsInMask(Initialized, mask);
    return IsInMask(state, mask);
}

enum class ReadAccess { Refused, Stored, Live };

ReadAccess PrepareToRead(VORAAcqUnit& unit, uint32_t mask, Status& status)
{
    const ExecutionState state = unit.GetExecutionState();
    if (IsAcquiring(state)) {
        if (IsInMask(state, mask))
            return ReadAccess::Live;
        status = Refusal(mask, KRO_ERR_ATTRIBUTE_NOT_READABLE);
        return ReadAccess::Refused;
    }
    if (state == Stopped) {
        if (IsInMask(Running, mask))
            return ReadAccess::Live;
        unit.ChangeExecutionState(Initialized, status);
    }
    if (IsInMask(state >= BoardConfigured ? Initialized : state, mask))
        return ReadAccess::Stored;
    status = KRO_ERR_ATTRIBUTE_NOT_READABLE;
    return ReadAccess::Refused;
}

} // namespace

template <typename T>
T AcqUnitAttributeBase<T>::Get(Status& status) const
{
    const ReadAccess access = PrepareToRead(*unit_, masks_.get, status);
    return access == ReadAccess::Refused ? T{} : GetManaged(access == ReadAccess::Live, status);
}

template <typename T>
void AcqUnitAttributeBase<T>::Set(const T& value, Status& status)
{
    const ExecutionState state = unit_->GetExecutionState();
    // A value that no attribute holds is refused where the state lets the Set through, and before a stopped
    // unit goes back to Initialized for it.
    if (!IsHoldable(value) && SetReachesTheManager(state, masks_.set))
        return SetError(status, RangeError());
    if (IsAcquiring(state))
        return SetLive(value, StateMask(state), status);
    if (IsInMask(state, kConfiguredStates))
        return SetLive(value, kConfiguredStates, status);
    if (state == Stopped) {
        if (TrySetWhileStopped(value))
            return;
        unit_->ChangeExecutionState(Initialized, status);
    }
    Store(value, status);
}

template <typename T>
void AcqUnitAttributeBase<T>::SetLive(const T& value, uint32_t states, Status& status)
{
    if (masks_.set & states)
        SetManaged(value, true, status);
    else
        status = Refusal(masks_.set, KRO_ERR_ATTRIBUTE_NOT_SETTABLE);
}

// A stopped unit keeps its configuration and its images if the change can be made live. If it cannot, that
// is no error: the value may well suit the next configuration.
template <typename T>
bool AcqUnitAttributeBase<T>::TrySetWhileStopped(const T& value)
{
    if (!IsInMask(Running, masks_.set))
        return false;
    Status attempt = 0;
    SetManaged(value, true, attempt);
    return !IsError(attempt);
}

template <typename T>
void AcqUnitAttributeBase<T>::Store(const T& value, Status& status)
{
    const ExecutionState state = unit_->GetExecutionState();
    if (!IsInMask(state, masks_.set)) {
        status = KRO_ERR_ATTRIBUTE_NOT_SETTABLE;
        return;
    }
    SetManaged(value, false, status);

    // The value is unchecked, so the unit must validate again.
    if (state > Initialized)
        unit_->ChangeExecutionState(Initialized, status);
}

#define ZKVORA_INSTANTIATE(T) template class AcqUnitAttributeBase<T>;
ZKVORA_FOR_EACH_ATTRIBUTE_TYPE(ZKVORA_INSTANTIATE)

} // namespace zkvora
