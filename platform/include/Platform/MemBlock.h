#pragma once

#include <cstdint>

using tMemAllocationFlags = uint32_t;
inline constexpr tMemAllocationFlags kMemNonPaged = 0x4;
inline constexpr tMemAllocationFlags kMemContiguous = 0x8;
inline constexpr tMemAllocationFlags kMemBelow4GiB = 0x20;

enum class tMemAccessFlags : uint32_t { ReadWrite = 0 };

/// What an external pointer carries. A physical one is a bus address and is never dereferenced.
enum class tMemAddressOrigin : uint32_t { Virtual = 0, Physical = 2 };

/// A one-word reference to a block of memory. Copies refer to the same block, and nothing is freed
/// implicitly: whoever allocated or assigned the block frees or unassigns it, once.
///
/// Operations that acquire something do nothing when the status holds an error; the others always run. An
/// empty reference answers queries with 0 and kStatusBadPointer.
class tMemBlockReferenceBase {
public:
    /// The memory is not initialised.
    void allocate(uint32_t size, int32_t* status, tMemAllocationFlags flags, uint32_t alignment) noexcept;
    void free(int32_t* status) noexcept;

    /// Wraps memory that the caller owns, without touching it.
    void assignExternalPointer(uint32_t size, void* pointer, tMemAccessFlags access, tMemAddressOrigin origin,
                               int32_t* status, void* secondPointer = nullptr) noexcept;
    void unassignExternalPointer(int32_t* status) noexcept;

    /// Gives the block one contiguous, aligned range of bus addresses, without touching its memory. Locks
    /// nest; the last unlock waits for a transfer in flight and revokes the range.
    void lockBlock(int32_t* status) noexcept;
    void unlockBlock(int32_t* status) noexcept;

    /// An allocated block has a stable bus address until it is freed; an external one only while locked.
    uint32_t getPhysicalAddress(uint32_t offset, int32_t* status) const noexcept;
    void* getPageLockedPointer(int32_t* status) const noexcept;
    void* getPointer(int32_t* status) const noexcept;
    /// In bytes; 0 for an empty reference, which is no error here.
    uint32_t getBlockSize(int32_t* status) const noexcept;
    bool isEmpty() const noexcept { return block_ == nullptr; }

    void* mapMemoryToUserMode(uint32_t size, uint32_t offset, int32_t* status) noexcept;
    void unmapMemoryFromUserMode(void*& address, int32_t* status) noexcept;

private:
    struct Block;
    Block* block_ = nullptr;
};

/// A reference to a block of `T` elements.
template <class T>
class tMemBlockReferenceTemplate : public tMemBlockReferenceBase {
public:
    T* getPointer(int32_t* status) const noexcept
    {
        return static_cast<T*>(tMemBlockReferenceBase::getPointer(status));
    }
};
