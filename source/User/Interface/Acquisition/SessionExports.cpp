// Configuring a session with a buffer list, and starting and stopping its acquisition.

#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Buffer/BufferListContainer.h"
#include "User/Interface/Acquisition/AcquisitionEnd.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

#include <algorithm>

using namespace zkvora;

namespace {

void StopIfAcquiring(VORAAcqUnit& unit, Status& status)
{
    if (unit.IsAcquiring())
        unit.ChangeExecutionState(ExecutionState::Stopped, status);
}

/// An acquisition that has ended stays ended, so a second wait would call back at once, again and again.
uint32_t ForceRemoveCallback(uint32_t session, int32_t status, uint32_t signal, void* userData)
{
    reinterpret_cast<KroSignalCallback>(userData)(session, status, signal, nullptr);
    return 0;
}

Status QueueCallback(KroSessionId session, const ValidatedList& list, KroSignalCallback callback)
{
    if (list.HasElementWithCommand2()) {
        return kroSessionWaitSignalAsync(session, KRO_INTERNAL_BUFFER_COMPLETE, KRO_SIGNAL_STATE_RISING,
                                         callback, nullptr);
    }
    return kroSessionWaitSignalAsync(session, KRO_INTERNAL_ACQUISITION_DONE, KRO_SIGNAL_STATE_HIGH,
                                     ForceRemoveCallback, reinterpret_cast<void*>(callback));
}

void AwaitTheEnd(VORAAcqUnit& unit, Status& status)
{
    // The unit may have let go of its record by the end, and a list that loops never ends by itself.
    const ValidatedListRef list = unit.GetValidatedList();
    const uint32_t frames = list->Loops() ? 0 : list->GetLastIndex();
    const uint64_t limit =
        uint64_t{list->GetNumElements()} * unit.GetAttributeValue<uint32_t>(KRO_ATTR_FRAMEWAIT_MSEC, status);
    unit.WaitForAcquisitionDone(KRO_SIGNAL_STATE_HIGH,
                                static_cast<uint32_t>(std::min<uint64_t>(limit, KRO_WAIT_FOREVER)), status);
    if (!unit.IsInTransition())
        RunRegardless(status, [&](Status& own) { StopIfAcquiring(unit, own); });
    if (frames != 0)
        RequireLastFrame(unit, frames - 1, status);
    else if (!IsError(status) && !VORABoard::LookupAndAcquire(unit.GetInterfaceId()))
        SetError(status, KRO_ERR_INVALID_INTERFACE); // closed meanwhile
}

int32_t CheckListExists(KroBufferListId list)
{
    return RunExport([&](Status& status) {
        if (!FindBufferList(list))
            SetError(status, KRO_ERR_INVALID_BUFFER_LIST);
    });
}

} // namespace

namespace zkvora {

void RequireLastFrame(VORAAcqUnit& unit, uint32_t expected, Status& status)
{
    uint32_t last = 0;
    if (!IsError(status))
        MergeStatus(status, kroGetAttribute(unit.GetInterfaceId(), KRO_ATTR_LAST_VALID_FRAME, &last));
    if (last != expected)
        SetError(status, KRO_ERR_BUFFER_NOT_AVAILABLE);

    // The wait ends when the stop is announced, and a frame may then still be on its way into the buffers.
    if (IsError(status))
        unit.AwaitTransition();
}

} // namespace zkvora

int32_t zkvorauSessionConfigure(KroSessionId session, KroBufferListId listId, uint32_t owned)
{
    return AdmittedExport([&]() -> int32_t {
        const BufferListRef list = FindBufferList(listId);
        if (!list)
            return KRO_ERR_INVALID_BUFFER_LIST;
        const auto configure = [&](VORAAcqUnit& unit, Status& status) {
            unit.Configure(list, owned != 0, status);
            unit.ChangeExecutionState(ExecutionState::AcquisitionConfigured, status);
        };
        return WithAcqUnit(session, Access::Write, configure, kInAnyState);
    });
}

int32_t kroSessionConfigure(KroSessionId session, KroBufferListId list)
{
    return zkvorauSessionConfigure(session, list, false);
}

int32_t zkvorauValidate(KroSessionId session)
{
    const auto validate = [](VORAAcqUnit& unit, Status& status) {
        if (unit.GetExecutionState() < ExecutionState::Validated)
            unit.ChangeExecutionState(ExecutionState::Validated, status);
    };
    return WithAcqUnit(session, Access::Write, validate, kInAnyState);
}

int32_t kroSessionAcquire(KroSessionId session, uint32_t async, KroSignalCallback callback)
{
    const auto acquire = [&](VORAAcqUnit& unit, Status& status) {
        unit.ChangeExecutionState(ExecutionState::Running, status);
        if (IsError(status))
            return;
        if (!async)
            AwaitTheEnd(unit, status);
        else if (callback)
            MergeStatus(status, QueueCallback(session, *unit.GetValidatedList(), callback));
        status = TranslateStatus(status);
    };
    // A unit that was stepped down to Created is driven up as from any other state.
    return WithAcqUnit(session, Access::Write, acquire, {.translate = false, .acceptCreated = true});
}

int32_t kroSessionStartAcquisition(KroSessionId session)
{
    return kroSessionAcquire(session, true, nullptr);
}

int32_t kroSessionStopAcquisition(KroSessionId session)
{
    return WithAcqUnit(
        session, Access::Write, [](VORAAcqUnit& unit, Status& status) { StopIfAcquiring(unit, status); },
        kInAnyState);
}

int32_t kroSessionEndAcquisition(KroSessionId session)
{
    return kroSessionStopAcquisition(session);
}

int32_t kroSessionAbort(KroSessionId session, uint32_t* bufferIndex)
{
    if (!bufferIndex)
        return KRO_ERR_INVALID_ARGUMENT;
    // A unit that was stepped down to Created is brought up, as one that is Preinitialized is.
    const auto abort = [&](VORAAcqUnit& unit, Status& status) {
        StopIfAcquiring(unit, status);
        if (IsError(kroGetAttribute(session, KRO_ATTR_LAST_ACQUIRED_BUFFER_INDEX, bufferIndex)))
            *bufferIndex = KRO_BUFFER_NONE;
        if (unit.GetExecutionState() != ExecutionState::Initialized)
            unit.ChangeExecutionState(ExecutionState::Validated, status);
        unit.RemoveAllTriggers(status);
    };
    return WithAcqUnit(session, Access::Write, abort, kInAnyState);
}

int32_t kroPreparePhysicalTransfer(KroSessionId session, void* buffer)
{
    const auto prepare = [&](VORAAcqUnit& unit, Status& status) {
        unit.SetAttributeValue<uint32_t>(KRO_ATTR_COPY_TO_PHYS, true, status);
        unit.SetOnboardBuffer(reinterpret_cast<uintptr_t>(buffer), status);
    };
    // A unit that was stepped down to Created lacks the attribute, and says so.
    return WithAcqUnit(session, Access::Write, prepare,
                       {.unknownId = KRO_ERR_INVALID_OPERATION, .acceptCreated = true});
}

int32_t kroMemLock(KroBufferListId list)
{
    return CheckListExists(list);
}

int32_t kroMemUnlock(KroBufferListId list)
{
    return CheckListExists(list);
}
