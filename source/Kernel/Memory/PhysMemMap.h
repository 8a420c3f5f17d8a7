#pragma once

#include "Kernel/Memory/MemBlockReferenceEx.h"
#include "Shared/LoadStatus.h"
#include "Shared/Records/PhysMemBlock.h"
#include "Shared/Sync.h"

#include <vector>

namespace zkvora {

/// Every block of DMA-capable memory that the kernel half has allocated, tagged with the process that asked
/// for it. The kernel initialiser opens and closes the one map. Its own lock guards it, so both halves may
/// call it from any thread, also while the kernel half is being re-initialised.
class PhysMemMap {
public:
    /// A map that cannot grow stays failed, so it starts with room for all that ordinary use needs.
    static constexpr size_t kReservedRecords = 64;

    static void Create(Status& status);
    /// Frees every block of every process.
    static void Destroy();
    /// Closes the map for a re-initialisation. Open units still read their blocks directly, so those stay
    /// mapped, and keep their bus addresses, until their holders free them.
    static void Retire();

    /// Alignment 0 means 8. Any failure gives KRO_ERR_OUT_OF_MEMORY and an all-zero block.
    static void Allocate(uint32_t size, bool contiguous, bool limitTo32BitAddress, uint32_t alignment,
                         PhysMemBlock& block, Status& status);
    /// Keeps a block from `FreeProcessBlocks`. For a device's own blocks, which it needs until it is
    /// destroyed.
    static void KeepForKernel(const PhysMemBlock& block);
    /// Runs whatever the status holds. KRO_ERR_INVALID_ARGUMENT when no block has that physical address.
    static void Free(const PhysMemBlock& block, Status& status);
    static void FreeProcessBlocks(uint32_t processId);

private:
    struct PhysMemRecord {
        uint32_t ownerProcess = 0;
        void* userAddress = nullptr;
        uint32_t physicalAddress = 0; ///< of the block, kept so that a look-up reads no block
        tMemBlockReferenceEx block;

        void Release();
    };

    std::vector<PhysMemRecord>::iterator Find(const PhysMemBlock& block);
    bool MakeRoom();
    void FreeAll();

    static PhysMemMap singleton;

    Mutex lock_{LoadStatus()};
    std::vector<PhysMemRecord> records_;
    bool open_ = false;
    bool failed_ = false; ///< The records once could not grow; nothing is allocated until the next Create.
};

} // namespace zkvora
