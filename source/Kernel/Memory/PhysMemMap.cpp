#include "Kernel/Memory/PhysMemMap.h"

#include "Platform/Process.h"
#include "Shared/Allocation.h"
#include "Shared/ModuleStatic.h"

#include <algorithm>

namespace zkvora {
namespace {

constexpr uint32_t kDefaultAlignment = 8;
constexpr uint32_t kNoProcess = 0;

tMemAllocationFlags AllocationFlags(bool contiguous, bool limitTo32BitAddress)
{
    return kMemNonPaged | (contiguous ? kMemContiguous : 0) | (limitTo32BitAddress ? kMemBelow4GiB : 0);
}

} // namespace

ZKVORA_MODULE_STATIC PhysMemMap PhysMemMap::singleton;

void PhysMemMap::Create(Status& status)
{
    const SyncLock guard(singleton.lock_);
    singleton.failed_ = false;
    singleton.open_ = singleton.MakeRoom();
    if (!singleton.open_)
        SetError(status, KRO_ERR_OUT_OF_MEMORY);
}

void PhysMemMap::Destroy()
{
    const SyncLock guard(singleton.lock_);
    singleton.open_ = false;
    singleton.FreeAll();
}

void PhysMemMap::Retire()
{
    const SyncLock guard(singleton.lock_);
    singleton.open_ = false;
}

void PhysMemMap::Allocate(uint32_t size, bool contiguous, bool limitTo32BitAddress, uint32_t alignment,
                          PhysMemBlock& block, Status& status)
{
    block = {};
    if (IsError(status))
        return;

    const SyncLock guard(singleton.lock_);
    if (!singleton.open_ || !singleton.MakeRoom())
        return SetError(status, KRO_ERR_OUT_OF_MEMORY);

    PhysMemRecord record;
    record.ownerProcess = tProcessUtility::getCurrentProcessId();
    record.block.size = size;
    record.block.allocate(std::max(size, kSmallestMemBlock), &status,
                          AllocationFlags(contiguous, limitTo32BitAddress),
                          alignment != 0 ? alignment : kDefaultAlignment);
    record.userAddress = record.block.mapMemoryToUserMode(size, 0, &status);
    void* const kernelPointer = record.block.getPageLockedPointer(&status);
    const uint32_t physicalAddress = record.block.getPhysicalAddress(0, &status);
    if (IsError(status)) {
        status = KRO_ERR_OUT_OF_MEMORY;
        return record.Release();
    }

    record.physicalAddress = physicalAddress;
    singleton.records_.push_back(record);
    block = {size, physicalAddress, kernelPointer, record.userAddress};
}

auto PhysMemMap::Find(const PhysMemBlock& block) -> std::vector<PhysMemRecord>::iterator
{
    return std::ranges::find_if(records_, [&](const PhysMemRecord& candidate) {
        return candidate.physicalAddress == block.physicalAddress;
    });
}

void PhysMemMap::KeepForKernel(const PhysMemBlock& block)
{
    const SyncLock guard(singleton.lock_);
    if (const auto record = singleton.Find(block); record != singleton.records_.end())
        record->ownerProcess = kNoProcess;
}

void PhysMemMap::Free(const PhysMemBlock& block, Status& status)
{
    const SyncLock guard(singleton.lock_);
    const auto record = singleton.Find(block);
    if (record == singleton.records_.end())
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    record->Release();
    // The records' order means nothing, so the last one takes the freed one's place.
    *record = singleton.records_.back();
    singleton.records_.pop_back();
}

void PhysMemMap::FreeProcessBlocks(uint32_t processId)
{
    const SyncLock guard(singleton.lock_);
    for (PhysMemRecord& record : singleton.records_) {
        if (record.ownerProcess == processId)
            record.Release();
    }
    std::erase_if(singleton.records_, [](const PhysMemRecord& record) { return record.block.isEmpty(); });
}

/// Reserves the next record before its block exists, so that filing the block cannot fail.
bool PhysMemMap::MakeRoom()
{
    Status ignored = KRO_SUCCESS;
    if (!failed_ && records_.size() == records_.capacity())
        failed_ =
            !CatchOutOfMemory(ignored, [&] { records_.reserve(2 * records_.size() + kReservedRecords); });
    return !failed_;
}

void PhysMemMap::FreeAll()
{
    for (PhysMemRecord& record : records_)
        record.Release();
    records_ = std::vector<PhysMemRecord>();
}

void PhysMemMap::PhysMemRecord::Release()
{
    block.unmapMemoryFromUserMode(userAddress, nullptr);
    block.free(nullptr);
    block.size = 0;
}

} // namespace zkvora
