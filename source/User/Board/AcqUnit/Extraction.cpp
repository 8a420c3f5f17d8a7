// Finding the buffer that holds a requested image, in system memory or on the board.

#include "Kernel/Interface/KernelCalls.h"
#include "User/Board/AcqUnit/RingContents.h"
#include "User/Board/VORAAcqUnit.h"

#include <zkvora/attributes.h>

namespace zkvora {

namespace {

void CheckOverwriteMode(OverwriteMode mode, Status& status)
{
    // Relies on the order of the enumerators: a mode that compares greater than GetNewest is
    // refused, with the same code as an image that is gone.
    if (mode > OverwriteMode::GetNewest)
        SetError(status, KRO_ERR_BUFFER_OVERWRITTEN);
}

// Once the wait is over, the buffer that was next is the latest.
void ForgetNext(BufferNumber& requested)
{
    if (requested == BufferNumber::Next())
        requested = BufferNumber::Latest();
}

} // namespace

// Returns the start of the buffer, where ExtractImage returns the address of the image's first
// pixel within it.
uintptr_t VORAAcqUnit::ExtractBuffer(BufferNumber& requested, BufferNumber& actual, uint32_t& elementIndex,
                                     OverwriteMode mode, Status& status)
{
    // A copy of the reference, which the wait cannot replace.
    const ValidatedListRef list = validated_;
    const uintptr_t image = ExtractImage(list, requested, actual, elementIndex, mode, status);
    // The offset comes off only on success; taken from a failed call's 0 it would wrap around to a
    // huge address.
    return IsError(status) ? 0 : image - layout_.ImageOffset();
}

// The elements of a list point at the images' first pixels, not at the starts of their buffers.
uintptr_t VORAAcqUnit::ExtractImage(const ValidatedListRef& list, BufferNumber& requested,
                                    BufferNumber& actual, uint32_t& elementIndex, OverwriteMode mode,
                                    Status& status)
{
    // Checked before the outputs are touched, so a call refused here leaves the caller's actual
    // and elementIndex as they were.
    CheckExtraction(requested, mode, status);
    if (IsError(status))
        return 0;

    actual = BufferNumber::None();
    elementIndex = 0;
    WaitForBufferTransferred(requested, frameWaitMsec_, true, status);
    // The wait gives up the board, so the acquisition may have been unconfigured meanwhile and has
    // to be checked again.
    if (!RequireConfiguredAcquisition(status) || IsError(status))
        return 0;
    // Compares identity, not contents: a list validated anew during the wait is refused even if it
    // names the same buffers, since the position found below would belong to the other ring.
    if (!list || validated_ != list) {
        SetError(status, KRO_ERR_BUFFER_NOT_AVAILABLE);
        return 0;
    }

    const uint32_t position = ChooseRingPosition(*list, requested, actual, mode, status);
    elementIndex = list->FindElementIndex(position, status);
    return list->GetAddress(elementIndex, status);
}

void VORAAcqUnit::CheckExtraction(BufferNumber requested, OverwriteMode mode, Status& status) const
{
    RequireConfiguredAcquisition(status);
    if (requested.IsNone())
        SetError(status, KRO_ERR_BUFFER_OVERWRITTEN);
    // Tests the value cached when the board was configured, not the attribute's present one.
    if (!acquireToSystemMemory_)
        SetError(status, KRO_ERR_ACQUIRING_ONBOARD);
    ReportAcquisitionError(status);
    CheckOverwriteMode(mode, status);
}

uint32_t VORAAcqUnit::ChooseRingPosition(const ValidatedList& list, BufferNumber& requested,
                                         BufferNumber& actual, OverwriteMode mode, Status& status)
{
    // Only the hardware can keep a running ring from overwriting the buffer.
    if (list.HasElementWithCommand2() && IsAcquiring()) {
        uint32_t position = 0;
        ForgetNext(requested);
        // The kernel half makes the choice here and fills in both actual and position;
        // ReleaseBuffer is the counterpart once the image has been read.
        Kernel::ExtractBuffer(deviceHandle_, number_, requested, actual, position, mode, status);
        return position;
    }

    const RingContents ring{list.GetLastIndex(), GetLastTransferredBufferNum(status)};
    actual = ring.Choose(requested, mode);
    if (actual.IsNone()) {
        SetError(status, KRO_ERR_BUFFER_OVERWRITTEN);
        return 0;
    }

    // Exchanges with the spare have shuffled the buffers, also for every later run.
    uint32_t position = ring.PositionOf(actual);
    // The choice is already made, so the mode is Fail whatever the caller asked for, and the
    // kernel call replaces the computed position.
    if (list.HasSpare())
        Kernel::ExtractBuffer(deviceHandle_, number_, actual, actual, position, OverwriteMode::Fail, status);
    return position;
}

void VORAAcqUnit::ReleaseBuffer(Status& status)
{
    if (!validated_ || !validated_->HasElementWithCommand2())
        return;
    // Runs even if status already holds an error, so a failed copy still gives its buffer back.
    RunRegardless(status, [&](Status& own) {
        Kernel::ReleaseBuffer(deviceHandle_, number_, BufferNumber::None(), own);
    });
}

void VORAAcqUnit::TransferOnboardBuffer(BufferNumber& requested, BufferNumber& actual, uint32_t& elementIndex,
                                        OverwriteMode mode, Status& status)
{
    if (IsError(status))
        return;
    if (GetFlag(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status))
        return SetError(status, KRO_ERR_ACQUIRING_TO_SYSTEM_MEMORY);
    CheckOverwriteMode(mode, status);

    // Both waits get this timeout in full: with 1000, the call may wait up to 1000 ms for the
    // image and as long again for its transfer.
    const uint32_t timeout = GetU32(KRO_ATTR_FRAMEWAIT_MSEC, status);
    WaitForBufferAcquired(requested, timeout, true, status);
    if (!RequireConfiguredAcquisition(status) || IsError(status))
        return;

    ForgetNext(requested);
    // Transfers are numbered apart from the requested image: if the last one was 7, this one is
    // awaited as 8, whichever image it carries.
    const BufferNumber transfer = GetLastTransferredBufferNum(status).Successor();
    // Enabled before the transfer starts, so that its completion cannot slip by ahead of the wait.
    EnableTICChangedInterrupt(transfer, status);
    Kernel::ProtectAndTransferOnboardBuffer(deviceHandle_, number_, requested, actual, elementIndex, mode,
                                            status);
    if (!IsError(status))
        FinishOnboardTransfer(transfer, actual, timeout, status);
    // Reached on success and failure alike, as nothing returns between the enabling and here.
    ReleaseTICChangedInterrupt(status);
}

// Waits by the transfer's number but unprotects by the image's; the two must not be swapped.
void VORAAcqUnit::FinishOnboardTransfer(BufferNumber transfer, BufferNumber buffer, uint32_t timeout,
                                        Status& status)
{
    WaitForBufferTransferred(transfer, timeout, false, status);
    // A wait that failed or timed out still ends in unprotecting the buffer, unless the
    // acquisition is no longer configured.
    if (RequireConfiguredAcquisition(status)) {
        RunRegardless(status, [&](Status& own) {
            Kernel::UnprotectOnboardBuffer(deviceHandle_, number_, buffer, own);
        });
    }
}

} // namespace zkvora
