// How far an acquisition has come, and waiting for it to come further.

#include "Kernel/Interface/KernelCalls.h"
#include "Platform/Status.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Interrupt/UserModeInterruptHandler.h"

#include <zkvora/attributes.h>

#include <algorithm>
#include <array>

namespace zkvora {

namespace {

// Returned in place of a buffer index when no acquisition is configured, together with
// KRO_ERR_BUFFER_NOT_AVAILABLE.
constexpr uint32_t kNoIndex = 0xFFFFFFFF;
constexpr uint32_t kMaxLostFrames = 128;

// The timeout is meant per buffer, so 3 buffers at 5000 each give 15000. The product is formed in
// 64 bits because 100000 buffers at 100000 would wrap around in 32; anything above
// KRO_WAIT_FOREVER is cut down to it.
uint32_t TimeoutFor(uint32_t buffers, uint32_t timeoutPerBuffer)
{
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{buffers} * timeoutPerBuffer, KRO_WAIT_FOREVER));
}

// Latest and Oldest stay symbolic once there is a buffer, and are then never waited for.
bool IsStillToCome(BufferNumber requested, BufferNumber latest)
{
    // A buffer equal to the latest one has already come: with 7 as the latest, 7 is not waited for
    // and 8 is.
    return requested != BufferNumber::Latest() && requested != BufferNumber::Oldest() &&
           latest.ComesBefore(requested);
}

} // namespace

/// One of the two things that happen to every buffer: it is acquired, and it is transferred.
struct VORAAcqUnit::BufferEvent {
    // Both pointers must belong to the same event, because the number from the first decides
    // whether the second is called at all, and for how long.
    BufferNumber (VORAAcqUnit::*getLatest)(Status&);
    void (UserModeInterruptHandler::*wait)(VORAAcqUnit&, BufferNumber, uint32_t, Status&);
};

BufferNumber VORAAcqUnit::GetLastAcquiredBufferNum(Status& status)
{
    BufferNumber last(0);
    Kernel::GetLastAcquiredBufferNumEx(deviceHandle_, number_, last, status);
    return last;
}

BufferNumber VORAAcqUnit::GetLastTransferredBufferNum(Status& status)
{
    BufferNumber last(0);
    Kernel::GetLastTransferredBufferNumEx(deviceHandle_, number_, last, status);
    return last;
}

BufferNumber VORAAcqUnit::GetLastBufferNum(Status& status)
{
    // When images go to system memory, a buffer counts as finished once it is transferred,
    // otherwise once it is acquired. GetLastBufferIndex and WaitForBuffer choose by the same
    // attribute.
    return GetFlag(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status) ? GetLastTransferredBufferNum(status)
                                                              : GetLastAcquiredBufferNum(status);
}

uint32_t VORAAcqUnit::GetLastAcquiredBufferIndex(Status& status)
{
    // Has to come first, since validated_ is dereferenced below and is set only by a successful
    // Validate.
    if (!RequireConfiguredAcquisition(status))
        return kNoIndex;
    // The kernel answers with a position among the active buffers, which the validated list then
    // turns into the index of one of its elements.
    const uint32_t position = Kernel::GetLastAcquiredActiveBufferIndex(deviceHandle_, number_, status);
    return validated_->FindElementIndex(position, status);
}

uint32_t VORAAcqUnit::GetLastTransferredBufferIndex(Status& status)
{
    if (!RequireConfiguredAcquisition(status))
        return kNoIndex;
    const uint32_t position = Kernel::GetLastTransferredActiveBufferIndex(deviceHandle_, number_, status);
    return validated_->FindElementIndex(position, status);
}

uint32_t VORAAcqUnit::GetLastBufferIndex(Status& status)
{
    return GetFlag(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status) ? GetLastTransferredBufferIndex(status)
                                                              : GetLastAcquiredBufferIndex(status);
}

bool VORAAcqUnit::RequireConfiguredAcquisition(Status& status) const
{
    // Relies on the order of the enumerators: the configured state and those declared after it
    // pass.
    const bool configured = state_ >= ExecutionState::AcquisitionConfigured;
    if (!configured)
        SetError(status, KRO_ERR_BUFFER_NOT_AVAILABLE);
    return configured;
}

void VORAAcqUnit::ReportAcquisitionError(Status& status) const
{
    if (IsError(acquisitionError_))
        SetError(status, acquisitionError_);
}

uint32_t VORAAcqUnit::GetVHAHeight(uint32_t elementIndex, Status& status)
{
    return Kernel::GetVHAHeight(deviceHandle_, number_, elementIndex, status);
}

uint32_t VORAAcqUnit::GetAcquisitionStopCount(Status& status)
{
    return Kernel::GetAcquisitionStopCount(deviceHandle_, number_, status);
}

uint32_t VORAAcqUnit::GetLostFrames(BufferNumber* numbers, uint32_t capacity, Status& status)
{
    // The numbers land in a local array first, so a failure leaves the caller's array untouched.
    // The limit passed below respects both arrays: a capacity of 300 asks for 128 frames, a
    // capacity of 10 for 10.
    std::array<BufferNumber, kMaxLostFrames> lost;
    const uint32_t count = Kernel::GetLostFrames(deviceHandle_, number_, lost.data(),
                                                 std::min(capacity, kMaxLostFrames), status);
    if (IsError(status))
        return 0;
    std::copy_n(lost.begin(), count, numbers);
    return count;
}

void VORAAcqUnit::WaitForBuffer(BufferNumber requested, uint32_t timeout, bool failIfLost, Status& status)
{
    if (GetFlag(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status))
        WaitForBufferTransferred(requested, timeout, failIfLost, status);
    else
        WaitForBufferAcquired(requested, timeout, failIfLost, status);
}

void VORAAcqUnit::WaitForBufferAcquired(BufferNumber requested, uint32_t timeout, bool failIfLost,
                                        Status& status)
{
    // Without KRO_ATTR_SYNCHRONICITY, the wait for acquisition becomes a wait for the transfer of
    // the same buffer.
    if (!GetFlag(KRO_ATTR_SYNCHRONICITY, status))
        return WaitForBufferTransferred(requested, timeout, failIfLost, status);
    WaitForInterruptCondition({&VORAAcqUnit::GetLastAcquiredBufferNum, &UserModeInterruptHandler::WaitForAIC},
                              requested, timeout, failIfLost, status);
}

void VORAAcqUnit::WaitForBufferTransferred(BufferNumber requested, uint32_t timeout, bool failIfLost,
                                           Status& status)
{
    WaitForInterruptCondition(
        {&VORAAcqUnit::GetLastTransferredBufferNum, &UserModeInterruptHandler::WaitForTIC}, requested,
        timeout, failIfLost, status);
}

// Shared by both kinds of wait. With 5 as the latest buffer and a timeout of 1000, a request for 8
// waits up to 3000, a request for the next buffer waits up to 1000 for 6, and a request for 4
// returns at once.
void VORAAcqUnit::WaitForInterruptCondition(const BufferEvent& event, BufferNumber requested,
                                            uint32_t timeout, bool failIfLost, Status& status)
{
    if (IsError(status))
        return;
    // Read once, so that resolving the request, deciding whether to wait and working out the
    // timeout all start from the same number.
    const BufferNumber latest = (this->*event.getLatest)(status);
    const BufferNumber awaited = ResolveBufferNumber(latest, requested, failIfLost, status);
    if (!IsError(status) && IsStillToCome(awaited, latest)) {
        (board_.GetInterruptHandler().*event.wait)(*this, awaited,
                                                   TimeoutFor(latest.DistanceTo(awaited), timeout), status);
    }
}

BufferNumber VORAAcqUnit::ResolveBufferNumber(BufferNumber latest, BufferNumber requested, bool failIfLost,
                                              Status& status) const
{
    const bool anyBuffer = requested == BufferNumber::Latest() || requested == BufferNumber::Oldest();
    // Next always becomes a real number. Latest and Oldest do so only while there is no buffer
    // yet, and then mean the first one to come.
    if (requested == BufferNumber::Next() || (anyBuffer && latest.IsNone()))
        requested = latest.Successor();

    // An acquisition that is not under way will not deliver a buffer that is still to come. With 7
    // as the latest, a request for 9 fails here, while one for 5 passes.
    if (failIfLost && !IsAcquiring() && IsStillToCome(requested, latest)) {
        // The acquisition's own error, if it met one, is reported ahead of the general one.
        ReportAcquisitionError(status);
        SetError(status, KRO_ERR_BUFFER_NOT_AVAILABLE);
    }
    // An error that was in the status on entry also gives None, so callers must look at the status
    // before they use the number.
    return IsError(status) ? BufferNumber::None() : requested;
}

void VORAAcqUnit::WaitForAcquisitionDone(KRO_SIGNAL_STATE mode, uint32_t timeout, Status& status)
{
    if (IsError(status))
        return;
    UserModeInterruptHandler& handler = board_.GetInterruptHandler();
    handler.WaitForExecutionState(*this, ExecutionState::Stopped, mode, timeout, status);

    // The engine may have stopped in time although the state has not followed yet.
    if (status == KRO_ERR_TIMEOUT || status == kStatusTimeout) {
        // The poll has its own status, so a poll that fails leaves the timeout standing. Only an
        // engine found stopped turns the timeout into success.
        Status polled = 0;
        if (handler.PollPrimaryEngineStopped(number_, polled) && !IsError(polled))
            status = 0;
    }
    // Comes after the timeout may have been cleared, so a wait that succeeded still tells of an
    // acquisition that ended in an error.
    ReportAcquisitionError(status);
}

// Unlike WaitForAcquisitionDone, this passes on the result of the wait alone, without the
// acquisition's recorded error.
void VORAAcqUnit::WaitForRunning(KRO_SIGNAL_STATE mode, uint32_t timeout, Status& status)
{
    board_.GetInterruptHandler().WaitForExecutionState(*this, ExecutionState::Running, mode, timeout, status);
}

void VORAAcqUnit::WaitForFrameStart(uint32_t timeout, Status& status)
{
    board_.GetInterruptHandler().WaitForFrameStart(*this, timeout, status);
}

void VORAAcqUnit::WaitForPrimaryEngineStopped(uint32_t timeout, Status& status)
{
    board_.GetInterruptHandler().WaitForPrimaryEngineStopped(*this, timeout, status);
}

void VORAAcqUnit::WaitForAcquisitionEngineStopped(uint32_t timeout, Status& status)
{
    board_.GetInterruptHandler().WaitForAcquisitionEngineStopped(*this, timeout, status);
}

void VORAAcqUnit::WaitForTriggerState(TriggerPinType type, uint32_t index, KRO_SIGNAL_STATE state,
                                      uint32_t timeout, Status& status)
{
    board_.RequirePin(type, index, status);
    board_.GetInterruptHandler().WaitForTrigger(*this, type, index, state, timeout, status);
}

// Leaves the mark, under the unit's number, with the same handler that the waits above go through.
void VORAAcqUnit::NotifyAcquisitionEngineStopped()
{
    board_.GetInterruptHandler().MarkEngineStopped(number_);
}

bool VORAAcqUnit::EnableAICChangedInterrupt(BufferNumber wanted, Status& status)
{
    return Kernel::EnableAICChangedInterrupt(deviceHandle_, number_, wanted, status) != 0;
}

bool VORAAcqUnit::EnableTICChangedInterrupt(BufferNumber wanted, Status& status)
{
    return Kernel::EnableTICChangedInterrupt(deviceHandle_, number_, wanted, status) != 0;
}

// The release must happen even after a wait that failed, so it does not depend on the status that
// comes in.
void VORAAcqUnit::ReleaseAICChangedInterrupt(Status& status)
{
    RunRegardless(status,
                  [&](Status& own) { Kernel::ReleaseAICChangedInterrupt(deviceHandle_, number_, own); });
}

void VORAAcqUnit::ReleaseTICChangedInterrupt(Status& status)
{
    RunRegardless(status,
                  [&](Status& own) { Kernel::ReleaseTICChangedInterrupt(deviceHandle_, number_, own); });
}

} // namespace zkvora
