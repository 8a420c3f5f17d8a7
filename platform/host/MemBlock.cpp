#include "Platform/MemBlock.h"

#include "BusAddressSpace.h"
#include "PlatformHost/Immortal.h"
#include "PlatformHost/Report.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <utility>

using namespace zkvora::host;

struct tMemBlockReferenceBase::Block {
    void* memory = nullptr;
    uint32_t size = 0;
    std::size_t ownedAlignment = 0; ///< 0 for the caller's memory.
    bool physical = false;
    uint32_t locks = 0;
    uint32_t busAddress = 0;

    ~Block()
    {
        Unmap();
        if (IsOwned())
            ::operator delete (memory, std::align_val_t{ownedAlignment});
    }

    bool IsOwned() const { return ownedAlignment != 0; }

    bool Map(int32_t* status)
    try {
        if (busAddress == 0 && physical)
            busAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(memory));
        else if (busAddress == 0 && memory)
            busAddress = Immortal<BusAddressSpace>().Map(memory, size);
        if (busAddress == 0)
            Fail(status, kStatusMemoryLockFailed);
        return busAddress != 0;
    } catch (const std::bad_alloc&) {
        Fail(status, kStatusOutOfMemory);
        return false;
    }

    void Unmap()
    {
        if (const uint32_t start = std::exchange(busAddress, 0); start != 0 && !physical)
            Immortal<BusAddressSpace>().Unmap(start);
    }
};

void tMemBlockReferenceBase::allocate(uint32_t size, int32_t* status, tMemAllocationFlags /*flags*/,
                                      uint32_t alignment) noexcept
try {
    constexpr uint32_t kLargestAlignment = 1U << 30;
    if (Failed(status))
        return;
    if (alignment > kLargestAlignment)
        return Fail(status, kStatusOutOfMemory);

    auto block = std::make_unique<Block>();
    const std::size_t powerOfTwo = std::bit_ceil(std::max<std::size_t>(alignment, alignof(std::max_align_t)));
    block->memory = ::operator new (size, std::align_val_t{powerOfTwo});
    block->size = size;
    block->ownedAlignment = powerOfTwo;
    block_ = block.release();
} catch (const std::bad_alloc&) {
    Fail(status, kStatusOutOfMemory);
}

void tMemBlockReferenceBase::free(int32_t* /*status*/) noexcept
{
    delete std::exchange(block_, nullptr);
}

void tMemBlockReferenceBase::assignExternalPointer(uint32_t size, void* pointer, tMemAccessFlags /*access*/,
                                                   tMemAddressOrigin origin, int32_t* status,
                                                   void* /*secondPointer*/) noexcept
{
    if (Failed(status))
        return;
    if (!pointer && size != 0)
        return Fail(status, kStatusBadPointer);

    block_ = new (std::nothrow)
        Block{.memory = pointer, .size = size, .physical = origin == tMemAddressOrigin::Physical};
    if (!block_)
        Fail(status, kStatusOutOfMemory);
}

void tMemBlockReferenceBase::unassignExternalPointer(int32_t* status) noexcept
{
    free(status);
}

void tMemBlockReferenceBase::lockBlock(int32_t* status) noexcept
{
    if (!block_)
        Fail(status, kStatusBadPointer);
    else if (!Failed(status) && block_->Map(status))
        ++block_->locks;
}

void tMemBlockReferenceBase::unlockBlock(int32_t* /*status*/) noexcept
{
    if (block_ && block_->locks > 0 && --block_->locks == 0 && !block_->IsOwned())
        block_->Unmap();
}

uint32_t tMemBlockReferenceBase::getPhysicalAddress(uint32_t offset, int32_t* status) const noexcept
{
    if (!block_)
        Fail(status, kStatusBadPointer);
    else if (offset != 0 && offset >= block_->size)
        Fail(status, kStatusBadOffset);
    else if (!block_->IsOwned() && block_->locks == 0)
        Fail(status, kStatusWrongState);
    else if (block_->Map(status))
        return block_->busAddress + offset;
    return 0;
}

// Both halves share one address space here, so every view of a block is the same pointer.
void* tMemBlockReferenceBase::getPageLockedPointer(int32_t* status) const noexcept
{
    return getPointer(status);
}

void* tMemBlockReferenceBase::getPointer(int32_t* status) const noexcept
{
    if (block_)
        return block_->memory;
    Fail(status, kStatusBadPointer);
    return nullptr;
}

uint32_t tMemBlockReferenceBase::getBlockSize(int32_t* /*status*/) const noexcept
{
    return block_ ? block_->size : 0;
}

void* tMemBlockReferenceBase::mapMemoryToUserMode(uint32_t size, uint32_t offset, int32_t* status) noexcept
{
    if (Failed(status) || !getPointer(status))
        return nullptr;
    if (uint64_t{offset} + size <= block_->size)
        return static_cast<std::byte*>(block_->memory) + offset;
    Fail(status, kStatusBadOffset);
    return nullptr;
}

void tMemBlockReferenceBase::unmapMemoryFromUserMode(void*& address, int32_t* /*status*/) noexcept
{
    address = nullptr;
}
