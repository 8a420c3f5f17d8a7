#pragma once

#include "Platform/MemBlock.h"
#include "Shared/Status.h"

#include <cstdint>
#include <span>
#include <utility>

namespace zkvora {

/// Owns a platform memory block of `T` elements, allocated or wrapped around the caller's memory. Kernel
/// calls take its `Reference()`.
template <class T>
class MemBlock {
public:
    MemBlock() = default;
    MemBlock(MemBlock&& other) noexcept : block_(std::exchange(other.block_, {})), external_(other.external_)
    {}
    MemBlock& operator=(MemBlock&& other) noexcept
    {
        std::swap(block_, other.block_);
        std::swap(external_, other.external_);
        return *this;
    }
    ~MemBlock()
    {
        if (external_)
            block_.unassignExternalPointer(nullptr);
        else
            block_.free(nullptr);
    }

    /// Empty when the status holds an error, before or afterwards. The elements are not initialised.
    static MemBlock Allocate(uint32_t count, Status& status, uint32_t alignment = 8)
    {
        MemBlock result;
        result.block_.allocate(ByteSize(count, status), &status, kMemNonPaged, alignment);
        return result;
    }

    static MemBlock Wrap(T* elements, uint32_t count, Status& status)
    {
        MemBlock result;
        result.external_ = true;
        result.block_.assignExternalPointer(ByteSize(count, status), elements, tMemAccessFlags::ReadWrite,
                                            tMemAddressOrigin::Virtual, &status);
        return result;
    }

    tMemBlockReferenceTemplate<T> Reference() const { return block_; }
    std::span<T> Elements() const
    {
        return {block_.getPointer(nullptr), block_.getBlockSize(nullptr) / sizeof(T)};
    }

private:
    static uint32_t ByteSize(uint32_t count, Status& status)
    {
        const uint64_t size = uint64_t{count} * sizeof(T);
        if (size > UINT32_MAX)
            SetError(status, kStatusOutOfMemory);
        return static_cast<uint32_t>(size);
    }

    tMemBlockReferenceTemplate<T> block_;
    bool external_ = false;
};

/// The elements behind a reference that somebody else owns; none for an empty reference.
template <class T>
std::span<T> ElementsOf(const tMemBlockReferenceBase& block)
{
    return {static_cast<T*>(block.getPointer(nullptr)), block.getBlockSize(nullptr) / sizeof(T)};
}

} // namespace zkvora
