/*
 * Keeps the driven lines as a vector of owned drives, found by destination type and number. A line
 * without a drive gets a clone of the prototype; a line that has one keeps it and only changes its
 * settings. The lock is held while the drives are called or destroyed, so their own methods and
 * destructors run under it.
 */
#include "User/TriggerDrive/TriggerDriveList.h"

#include "Shared/Allocation.h"

#include <algorithm>

namespace zkvora {

TriggerDriveList::TriggerDriveList(std::unique_ptr<const TriggerDrive> prototype, Status& status)
    : prototype_(std::move(prototype)), lock_(status)
{
    if (!prototype_)
        SetError(status, KRO_ERR_OUT_OF_MEMORY);
}

void TriggerDriveList::Drive(const DriveSettings& settings, Status& status)
{
    if (IsError(status))
        return;

    const SyncLock guard(lock_);
    if (const auto drive = Find(settings.destinationType, settings.destinationNumber); drive != drives_.end())
        return (*drive)->Drive(settings, status);

    // Room first: once the line is driven, nothing may fail.
    CatchOutOfMemory(status, [&] { drives_.reserve(drives_.size() + 1); });
    std::unique_ptr<TriggerDrive> drive = prototype_->Clone(status);
    if (drive)
        drive->Drive(settings, status);
    // The clone joins the list only once it drives its line. After a failure it is destroyed on
    // return and the list is as it was.
    if (!IsError(status))
        drives_.push_back(std::move(drive));
}

void TriggerDriveList::Undrive(TriggerPinType destinationType, uint32_t destinationNumber)
{
    const SyncLock guard(lock_);
    if (const auto drive = Find(destinationType, destinationNumber); drive != drives_.end())
        drives_.erase(drive);
}

void TriggerDriveList::RemoveAcqUnitDrives(uint32_t unit, bool keep)
{
    const SyncLock guard(lock_);
    // The wish to keep the state must be set before the destructor runs, so each drive is reset in
    // place. The nulls must be gone before the lock is released, because Find dereferences every
    // element.
    for (auto& drive : drives_) {
        if (drive->GetAcqUnitNumber() == unit) {
            drive->SetKeepState(keep);
            drive.reset();
        }
    }
    std::erase(drives_, nullptr);
}

void TriggerDriveList::AcquisitionStarted()
{
    const SyncLock guard(lock_);
    std::ranges::for_each(drives_, &TriggerDrive::AcquisitionStarted);
}

void TriggerDriveList::AcquisitionStopped()
{
    const SyncLock guard(lock_);
    std::ranges::for_each(drives_, &TriggerDrive::AcquisitionStopped);
}

TriggerDriveList::Drives::iterator TriggerDriveList::Find(TriggerPinType destinationType,
                                                          uint32_t destinationNumber)
{
    return std::ranges::find_if(drives_, [&](const auto& drive) {
        return drive->GetDestinationType() == destinationType &&
               drive->GetDestinationNum() == destinationNumber;
    });
}

} // namespace zkvora
