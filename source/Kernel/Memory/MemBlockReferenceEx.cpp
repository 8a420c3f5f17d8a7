#include "Kernel/Memory/MemBlockReferenceEx.h"

#include "Shared/Allocation.h"

#include <algorithm>

namespace zkvora {
namespace {

/// In integers, because the pointer can be a bus address.
void* Advance(void* pointer, uint32_t offset)
{
    return pointer ? reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(pointer) + offset) : nullptr;
}

} // namespace

void tMemBlockReferenceEx::lockBlock(Status* status, bool lock)
{
    if (direct) {
        locked = true;
        return;
    }
    usePlatform = lock;
    Status outcome = status ? *status : KRO_SUCCESS;
    if (lock)
        tMemBlockReferenceBase::lockBlock(&outcome);
    locked = !IsError(outcome);
    Report(status, outcome);
}

void tMemBlockReferenceEx::unlockBlock(Status* status)
{
    locked = false;
    if (direct)
        return;
    if (usePlatform)
        tMemBlockReferenceBase::unlockBlock(status);
    usePlatform = true;
}

uint32_t tMemBlockReferenceEx::getPhysicalAddress(uint32_t offset, Status* status) const
{
    if (direct)
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(getPointer(status))) + offset;
    return usePlatform ? tMemBlockReferenceBase::getPhysicalAddress(offset, status) : 0;
}

void* tMemBlockReferenceEx::getPageLockedPointer(Status* status) const
{
    if (direct)
        return reinterpret_cast<void*>(uintptr_t{getPhysicalAddress(0, nullptr)});
    return usePlatform ? tMemBlockReferenceBase::getPageLockedPointer(status) : nullptr;
}

/// Calls `fill(partition, offset, status)` for each partition of `size` bytes. False after a failure.
template <class Fill>
bool tMemBlockReferenceExPartitioned::AddPartitions(uint32_t size, Status* status, Fill fill)
{
    Status outcome = KRO_SUCCESS;
    uint32_t offset = 0;
    do {
        failed_ = !CatchOutOfMemory(outcome, [&] { partitions_.emplace_back(); });
        if (failed_)
            break;
        tMemBlockReferenceEx& partition = partitions_.back();
        partition.size = std::min(size - offset, PartitionSize);
        fill(partition, offset, &outcome);
        offset += partition.size;
    } while (offset < size && !IsError(outcome));

    Report(status, outcome);
    return !IsError(outcome);
}

bool tMemBlockReferenceExPartitioned::ReportFailedList(Status* status) const
{
    if (failed_)
        Report(status, KRO_ERR_OUT_OF_MEMORY);
    return failed_;
}

void tMemBlockReferenceExPartitioned::allocate(uint32_t size, Status* status, tMemAllocationFlags flags,
                                               uint32_t alignment)
{
    if (HoldsError(status) || ReportFailedList(status))
        return;
    if ((flags & kMemContiguous) != 0 && size > PartitionSize)
        return Report(status, kStatusNotContiguous);

    const auto allocateOne = [&](tMemBlockReferenceEx& partition, uint32_t, Status* outcome) {
        partition.allocate(std::max(partition.size, kSmallestMemBlock), outcome, flags, alignment);
    };
    if (!AddPartitions(size, status, allocateOne))
        free(nullptr);
}

void tMemBlockReferenceExPartitioned::free(Status* status)
{
    for (tMemBlockReferenceEx& partition : partitions_)
        partition.free(status);
    partitions_.clear();
}

void tMemBlockReferenceExPartitioned::assignExternalPointer(uint32_t size, void* pointer,
                                                            tMemAccessFlags access, tMemAddressOrigin origin,
                                                            bool direct, Status* status, void* secondPointer)
{
    if (HoldsError(status) || ReportFailedList(status))
        return;

    const auto assignOne = [&](tMemBlockReferenceEx& partition, uint32_t offset, Status* outcome) {
        partition.direct = direct;
        partition.assignExternalPointer(partition.size, Advance(pointer, offset), access, origin, outcome,
                                        Advance(secondPointer, offset));
    };
    if (!AddPartitions(size, status, assignOne))
        unassignExternalPointer(nullptr);
}

void tMemBlockReferenceExPartitioned::unassignExternalPointer(Status* status)
{
    for (tMemBlockReferenceEx& partition : partitions_)
        partition.unassignExternalPointer(status);
    partitions_.clear();
}

void tMemBlockReferenceExPartitioned::lockBlock(Status* status, bool lock)
{
    if (HoldsError(status))
        return;

    Status outcome = KRO_SUCCESS;
    for (auto next = partitions_.begin(); next != partitions_.end() && !IsError(outcome); ++next) {
        next->lockBlock(&outcome, lock);
        if (IsError(outcome))
            std::for_each(partitions_.begin(), next, [](auto& earlier) { earlier.unlockBlock(nullptr); });
    }
    Report(status, outcome);
}

void tMemBlockReferenceExPartitioned::unlockBlock(Status* status)
{
    for (tMemBlockReferenceEx& partition : partitions_)
        partition.unlockBlock(status);
}

uint32_t tMemBlockReferenceExPartitioned::getPhysicalAddress(uint32_t offset, Status* status) const
{
    if (ReportFailedList(status))
        return 0;
    if (PartitionIndex(offset) >= partitions_.size()) {
        Report(status, kStatusBadOffset);
        return 0;
    }
    return partitions_[PartitionIndex(offset)].getPhysicalAddress(PartitionOffset(offset), status);
}

void* tMemBlockReferenceExPartitioned::getPageLockedPointer(Status* status) const
{
    if (ReportFailedList(status) || partitions_.empty())
        return nullptr;
    return partitions_.front().getPageLockedPointer(status);
}

} // namespace zkvora
