// Waiting for a trigger line or for an event of the acquisition, on the caller's thread or on a worker.

#include "User/Interface/Acquisition/SignalWaits.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Interface/ExportFrame.h"
#include "User/ThreadPool/AsyncSignalRequest.h"
#include "User/ThreadPool/ThreadPool.h"
#include "User/TriggerDrive/SignalConversion.h"

#include <zkvora/zkvora.h>

using namespace zkvora;

namespace {

bool IsInternalWaitSignal(uint32_t identifier)
{
    switch (identifier) {
    case KRO_INTERNAL_ACQUISITION_DONE:
    case KRO_INTERNAL_FRAME_START:
    case KRO_INTERNAL_FRAME_DONE:
    case KRO_INTERNAL_BUFFER_COMPLETE:
    case KRO_INTERNAL_ACQUISITION_RUNNING:
        return true;
    default:
        return false;
    }
}

void WaitForInternalSignal(VORAAcqUnit& unit, uint32_t identifier, uint32_t timeout, Status& status)
{
    switch (identifier) {
    case KRO_INTERNAL_ACQUISITION_DONE:
        return unit.WaitForAcquisitionDone(KRO_SIGNAL_STATE_HIGH, timeout, status);
    case KRO_INTERNAL_FRAME_START:
        return unit.WaitForFrameStart(timeout, status);
    case KRO_INTERNAL_FRAME_DONE:
        unit.WaitForRunning(KRO_SIGNAL_STATE_HIGH, timeout, status);
        return unit.WaitForBufferAcquired(BufferNumber::Next(), timeout, true, status);
    case KRO_INTERNAL_BUFFER_COMPLETE:
        unit.WaitForRunning(KRO_SIGNAL_STATE_HIGH, timeout, status);
        return unit.WaitForBuffer(BufferNumber::Next(), timeout, true, status);
    case KRO_INTERNAL_ACQUISITION_RUNNING:
        return unit.WaitForRunning(KRO_SIGNAL_STATE_HIGH, timeout, status);
    default:
        return SetError(status, KRO_ERR_INVALID_SIGNAL_TYPE);
    }
}

void WaitForSignal(VORAAcqUnit& unit, Signal signal, KRO_SIGNAL_STATE state, uint32_t timeout, Status& status)
{
    if (IsError(status))
        return;
    if (signal.type == KRO_SIGNAL_INTERNAL)
        return WaitForInternalSignal(unit, signal.identifier, timeout, status);
    const TriggerPinType type = ToTriggerPinType(signal.type, status);
    if (!IsError(status))
        unit.WaitForTriggerState(type, signal.identifier, state, timeout, status);
}

void QueueWait(const VORAAcqUnit& unit, KroSessionId session, Signal signal, KRO_SIGNAL_STATE state,
               AsyncSignalRequest::Callback callback, void* userData, Status& status)
{
    if (IsError(status))
        return;
    auto request = std::make_unique<AsyncSignalRequest>(session, unit.GetOpenNumber(), signal.type,
                                                        signal.identifier, state, callback, userData);
    EnqueueRequest(*request, status);
    if (!IsError(status))
        static_cast<void>(request.release()); // The pool owns it now.
}

} // namespace

namespace zkvora {

void RequireWaitableSignal(const VORAAcqUnit& unit, Signal signal, Status& status)
{
    if (signal.type == KRO_SIGNAL_INTERNAL) {
        if (!IsInternalWaitSignal(signal.identifier))
            SetError(status, KRO_ERR_INVALID_SIGNAL_TYPE);
    } else {
        const TriggerPinType type = ToTriggerPinType(signal.type, status);
        if (!IsError(status))
            unit.GetBoard().RequirePin(type, signal.identifier, status);
    }
    if (unit.GetExecutionState() < ExecutionState::Initialized)
        SetError(status, KRO_ERR_NOT_INITIALIZED);
}

} // namespace zkvora

// A unit below Initialized is refused by the wait itself, once the signal and its line have been checked, so
// a unit that was stepped down to Created is let through to those checks.
int32_t kroSessionWaitSignal2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t identifier,
                              KRO_SIGNAL_STATE state, uint32_t timeout)
{
    const auto wait = [&](VORAAcqUnit& unit, Status& status) {
        WaitForSignal(unit, {type, identifier}, state, timeout, status);
    };
    // An unknown id counts as one of an older driver, which knows only the signals that have one number.
    const bool hasOneNumber = ToLegacySignal(type, identifier).has_value();
    return WithAcqUnit(session, Access::Write, wait,
                       {.unknownId = hasOneNumber ? KRO_ERR_INVALID_INTERFACE : KRO_ERR_INVALID_SIGNAL_TYPE,
                        .acceptCreated = true});
}

int32_t kroSessionWaitSignal(KroSessionId session, uint32_t signal, KRO_SIGNAL_STATE state, uint32_t timeout)
{
    const auto wait = [&](VORAAcqUnit& unit, Status& status) {
        WaitForSignal(unit, FromLegacySignal(signal, status), state, timeout, status);
    };
    return WithAcqUnit(session, Access::Write, wait, kInAnyState);
}

int32_t kroSessionWaitSignalAsync2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t identifier,
                                   KRO_SIGNAL_STATE state, KroSignalCallback2 callback, void* userData)
{
    if (!callback)
        return KRO_ERR_INVALID_ARGUMENT;
    const auto queue = [&](VORAAcqUnit& unit, Status& status) {
        if (type == KRO_SIGNAL_SCALED_ENCODER)
            return SetError(status, KRO_ERR_INVALID_SIGNAL_TYPE);
        QueueWait(unit, session, {type, identifier}, state, callback, userData, status);
    };
    return WithAcqUnit(session, Access::Write, queue, kInAnyState);
}

int32_t kroSessionWaitSignalAsync(KroSessionId session, uint32_t signal, KRO_SIGNAL_STATE state,
                                  KroSignalCallback callback, void* userData)
{
    if (!callback)
        return KRO_ERR_INVALID_ARGUMENT;
    const auto queue = [&](VORAAcqUnit& unit, Status& status) {
        QueueWait(unit, session, FromLegacySignal(signal, status), state, callback, userData, status);
    };
    return WithAcqUnit(session, Access::Write, queue, kInAnyState);
}
