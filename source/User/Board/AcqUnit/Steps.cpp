// The steps between an acquisition unit's states, but for the configuration of the board.

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "User/Board/AcqUnit/ROI.h"
#include "User/Board/SerialConnection.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Buffer/BufferListContainer.h"
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/TapDemystify/TapDemystify.h"
#include "User/ThreadPool/StopRequest.h"
#include "User/TriggerDrive/AcquisitionTriggerList.h"
#include "User/TriggerDrive/PulseList.h"
#include "User/TriggerDrive/TriggerDriveList.h"

#include <zkvora/attributes.h>

namespace zkvora {

// Populates the attributes first and returns at once if that fails, before a trigger list or
// region is made. A later failure, running out of memory included, goes through DestroySettings,
// so no half-built settings stay behind.
void VORAAcqUnit::Preinitialize(Status& status)
{
    attributes_.PopulateForAcqUnit(*this, defaultAcqUnitAttributeTable, board_.GetDefaultAttributeEntry(),
                                   status);
    if (IsError(status))
        return;

    CatchOutOfMemory(status, [&] {
        acquisitionTriggers_ =
            MakeUnique<AcquisitionTriggerList>(status, *this, CreatePrototypeAcquisitionTrigger(), status);
        roi_ = CreateROI(status);
        if (!IsError(status))
            defaultActions_->Preinitialize(status);
    });
    if (IsError(status))
        DestroySettings();
}

void VORAAcqUnit::Unpreinitialize(Status&)
{
    PulseList::StopAcqUnitPulses(*this);
    board_.GetTriggerDriveList().RemoveAcqUnitDrives(number_, true);
    DestroySettings();
}

// Copes with a partly built unit, because Preinitialize calls it after a failure, when the trigger
// list may still be null. RemoveAll runs ahead of the reset, while acquisitionTriggers_ still
// points to the list that the managers look at.
void VORAAcqUnit::DestroySettings()
{
    // Removing a trigger sets attributes whose managers look at the trigger list.
    if (acquisitionTriggers_)
        acquisitionTriggers_->RemoveAll();
    roi_.reset();
    acquisitionTriggers_.reset();
    // Comes last, since RemoveAll above still sets attributes.
    attributes_.Clear();
}

void VORAAcqUnit::Initialize(Status& status)
{
    if (IsError(status))
        return;
    defaultActions_->Initialize(status);
    cameraAttributes_->Initialize(status);
    if (!IsError(status) && GetFlag(KRO_ATTR_HAS_SERIAL_PORT, status))
        ObtainSerialToken(status);
}

void VORAAcqUnit::Uninitialize(Status&)
{
    // A failure to give the token back is dropped, and a connection that can no longer be found
    // leaves nothing to do.
    Status dropped = 0;
    if (const SerialConnectionRef connection = SerialConnection::FindAndAcquire(serialConnectionId_))
        connection->RelinquishSerialToken(dropped);
}

void VORAAcqUnit::Validate(Status& status)
{
    CatchOutOfMemory(status, [&] {
        attributes_.ValidateAll(status);
        tapDemystify_->Commit(status);
        acquisitionTriggers_->Validate(status);
        // Leaves only the lambda. The check behind it still runs and undoes the steps that went
        // through.
        if (IsError(status))
            return;

        // A copy, because the region reads attributes that work on the tap geometry.
        const Rect counterRect = tapDemystify_->GetCommittedGeometry().counterRect;
        roi_->Validate(counterRect, status);
        // A unit that was given no buffer list gets an empty one, so the call below has a list to
        // work on.
        if (!bufferList_)
            AssignEmptyBufferList(bufferList_);
        validated_ = bufferList_->Validate(*this, status);
        // Remembers which version of the list was validated, with 0 standing for no validated
        // list.
        listSeen_ = validated_ ? validated_->GetVersion() : 0;
        CheckOnboardBufferAddress(status);
    });
    if (IsError(status))
        VORAAcqUnit::Unvalidate(status);
}

// The address matters only if images stay off system memory, an onboard address is set (0 means
// none) and KRO_ATTR_COPY_TO_PHYS is on. In other cases the check passes without asking the board.
void VORAAcqUnit::CheckOnboardBufferAddress(Status& status)
{
    if (IsError(status) || GetFlag(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status) || onboardBuffer_ == 0)
        return;
    const uint32_t imageSize = CalcImageGeometry(status);
    if (GetFlag(KRO_ATTR_COPY_TO_PHYS, status))
        CheckReachable(onboardBuffer_, imageSize, status);
}

void VORAAcqUnit::CheckReachable(uintptr_t address, uint32_t size, Status& status) const
{
    if (!board_.CanReach(address, size))
        SetError(status, KRO_ERR_ADDRESS_ABOVE_4GB);
}

// Goes back through the stages of Validate in reverse order. Validate also calls it after a
// failure, so each stage here must put up with never having been validated.
void VORAAcqUnit::Unvalidate(Status& status)
{
    DropBufferList();
    roi_->Unvalidate(status);
    acquisitionTriggers_->Unvalidate(status);
    tapDemystify_->InvalidateCommitted();
}

void VORAAcqUnit::ConfigureAcquisition(Status& status)
{
    Kernel::ConfigureAcquisition(deviceHandle_, number_, status);
    roi_->ConfigureAcquisition(deviceHandle_, status);
}

void VORAAcqUnit::UnconfigureAcquisition(Status& status)
{
    roi_->UnconfigureAcquisition(deviceHandle_, status);
}

void VORAAcqUnit::Run(Status& status)
{
    if (IsError(status))
        return;
    // Clears what an earlier run left, so that ReportAcquisitionError speaks of this run alone.
    acquisitionError_ = 0;
    configDelay_.WaitUntilExpired();
    Kernel::Run(deviceHandle_, number_, GetFlag(KRO_ATTR_DETECT_VIDEO, status), status);
    if (IsError(status))
        return;

    CatchOutOfMemory(status, [&] { StartWatchers(status); });
    // The engine is already running at this point, so it must be stopped if the watchers cannot
    // start. The stop gets a status of its own, and the caller keeps the error that caused it.
    if (IsError(status)) {
        Status dropped = 0;
        StopEngine(dropped);
    }
}

void VORAAcqUnit::StartWatchers(Status& status)
{
    // The request that waits for a stop trigger is needed only if some trigger ends the
    // acquisition.
    if (acquisitionTriggers_->HasAction(TriggerAction::EndOfAcquisition))
        stopTriggerRequest_->Start(status);
    if (IsError(status))
        return;
    board_.GetTriggerDriveList().AcquisitionStarted();
    PulseList::NotifyAcqUnitIsRunning(*this, status);
    stopRequest_->Start(status);
}

void VORAAcqUnit::Pause(Status& status)
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

void VORAAcqUnit::Resume(Status&) {}

void VORAAcqUnit::Stop(Status& status)
{
    // The engine is stopped even if the status comes in with an error, and the pulses and trigger
    // drives are told afterwards in either case.
    RunRegardless(status, [&](Status& own) { StopEngine(own); });
    PulseList::NotifyAcqUnitIsStopped(*this, status);
    board_.GetTriggerDriveList().AcquisitionStopped();
}

// A stop waits only so long for the engine, and reports one that it leaves busy.
void VORAAcqUnit::StopEngine(Status& status)
{
    Kernel::Stop(deviceHandle_, number_, status);
    // Run and Stop both pass a status apart from their caller's, so the comparison sees the result
    // of this stop. Any other result leaves the flag as it was.
    if (status == KRO_ERR_DMA_BUSY)
        engineLeftRunning_ = true;
}

void VORAAcqUnit::ResetAcquisition(Status& status)
{
    Kernel::ResetAcquisition(deviceHandle_, number_, status);
}

} // namespace zkvora
