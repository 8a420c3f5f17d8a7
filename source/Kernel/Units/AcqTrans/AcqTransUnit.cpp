/*
 * Pins the caller's image buffers in memory and releases them again as one set. LockImageBuffers()
 * goes through the image's buffers and LockBuffer() adds one entry for each to a shared list. A
 * buffer's position in that list is the index by which derived units later ask for its bus
 * address. The buffers have to be pinned before ConfigureBoard(), which refuses an empty list.
 */
#include "Kernel/Units/AcqTrans/AcqTransUnit.h"

#include "Shared/Allocation.h"
#include "Shared/MemBlock.h"
#include "Shared/Records/ImageSpec.h"

namespace zkvora {

AcqTransUnit::~AcqTransUnit()
{
    Status ignored = 0;
    UnlockImageBuffers(ignored);
}

void AcqTransUnit::LockImageBuffers(ImageSpec& image, Status& status)
{
    if (!lockedBuffers_.empty())
        SetError(status, KRO_ERR_BUFFERS_ALREADY_LOCKED);
    if (IsError(status))
        return;

    if (image.acquireToSystemMemory) {
        // Inactive elements take no place in the list: with the first and third of three active,
        // the third gets index 1.
        for (const BufferData& element : ElementsOf<BufferData>(image.bufferElements)) {
            if (element.active)
                LockBuffer(element.address, image.bufferSize, image.copyToPhys, status);
        }
    } else {
        LockBuffer(image.onboardElement.address, image.onboardImageSize, image.copyToPhys, status);
    }
    if (IsError(status))
        UnlockImageBuffers(status);
}

void AcqTransUnit::LockBuffer(uintptr_t address, uint32_t size, bool physical, Status& status)
{
    // The empty entry is added before anything is pinned, so running out of memory here leaves
    // nothing to undo.
    if (IsError(status) || !CatchOutOfMemory(status, [&] { lockedBuffers_.emplace_back(); }))
        return;

    tMemBlockReferenceExPartitioned& block = lockedBuffers_.back();
    const auto origin = physical ? tMemAddressOrigin::Physical : tMemAddressOrigin::Virtual;
    block.assignExternalPointer(size, reinterpret_cast<void*>(address), tMemAccessFlags::ReadWrite, origin,
                                physical, &status);
    block.lockBlock(&status);
    if (IsError(status)) {
        block.unassignExternalPointer(nullptr);
        lockedBuffers_.pop_back();
    }
}

void AcqTransUnit::UnlockImageBuffers(Status& status)
{
    // Unlocking reports into a status of its own, so an error the caller brings along cannot
    // affect the loop.
    Status own = 0;
    for (tMemBlockReferenceExPartitioned& block : lockedBuffers_) {
        block.unlockBlock(&own);
        block.unassignExternalPointer(&own);
    }
    lockedBuffers_.clear();
    MergeStatus(status, own);
}

uint32_t AcqTransUnit::GetLockedBufferBusAddress(uint32_t index) const
{
    return lockedBuffers_[index].getPhysicalAddress(0, nullptr);
}

void AcqTransUnit::ConfigureBoard(ImageSpec&, AcquisitionData&, ConfigurationData&, Status& status)
{
    if (lockedBuffers_.empty())
        SetError(status, KRO_ERR_NO_BUFFERS_LOCKED);
}

} // namespace zkvora
