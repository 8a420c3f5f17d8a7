#include "Platform/Heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

void* _memNew(std::size_t size, uint32_t /*flags*/) noexcept
{
    return ::operator new(size, std::nothrow);
}

void _memDelete(void* memory) noexcept
{
    ::operator delete(memory);
}

void _memDiscard(void* start, std::size_t size) noexcept
{
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(start);
    const uintptr_t first = (begin + page - 1) & ~(page - 1);
    const uintptr_t end = (begin + size) & ~(page - 1);
    // The pages stay mapped, so the block's neighbours and the heap's own records are not touched.
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}
