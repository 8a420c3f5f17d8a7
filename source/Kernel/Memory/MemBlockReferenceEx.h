// References to the memory that the acquisition hardware writes into. Like the platform's reference they are
// freed or unassigned explicitly, by their one owner, and take no lock. Status pointers may be null.
#pragma once

#include "Platform/MemBlock.h"
#include "Shared/Status.h"

#include <vector>

namespace zkvora {

/// A platform reference that can also stand for memory which was handed over by its bus address.
class tMemBlockReferenceEx : public tMemBlockReferenceBase {
public:
    /// With `lock` false the block counts as locked but has no bus address.
    void lockBlock(Status* status, bool lock = true);
    void unlockBlock(Status* status);
    uint32_t getPhysicalAddress(uint32_t offset, Status* status) const;
    void* getPageLockedPointer(Status* status) const;

    uint32_t size = 0;   ///< As asked for; the platform's block can be larger.
    bool direct = false; ///< The pointer is a bus address and is never dereferenced.
    bool usePlatform = true;
    bool locked = false;
};

/// A buffer's memory as a list of blocks of at most `PartitionSize` bytes. `allocate`,
/// `assignExternalPointer` and `lockBlock` do nothing after an error and undo their own work when they fail;
/// the other operations always run.
class tMemBlockReferenceExPartitioned {
public:
    static constexpr uint32_t PartitionSize = 0xFFFFFFFF;

    static constexpr uint32_t PartitionIndex(uint32_t offset) { return offset / PartitionSize; }
    static constexpr uint32_t PartitionOffset(uint32_t offset) { return offset % PartitionSize; }

    void allocate(uint32_t size, Status* status, tMemAllocationFlags flags, uint32_t alignment);
    void free(Status* status);

    void assignExternalPointer(uint32_t size, void* pointer, tMemAccessFlags access, tMemAddressOrigin origin,
                               bool direct, Status* status, void* secondPointer = nullptr);
    void unassignExternalPointer(Status* status);

    void lockBlock(Status* status, bool lock = true);
    void unlockBlock(Status* status);

    uint32_t getPhysicalAddress(uint32_t offset, Status* status) const;
    void* getPageLockedPointer(Status* status) const;

private:
    template <class Fill>
    bool AddPartitions(uint32_t size, Status* status, Fill fill);
    bool ReportFailedList(Status* status) const;

    std::vector<tMemBlockReferenceEx> partitions_;
    bool failed_ = false; ///< The list once could not grow; it is never used again.
};

/// The platform cannot allocate less.
inline constexpr uint32_t kSmallestMemBlock = 8;

} // namespace zkvora
