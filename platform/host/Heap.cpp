#include "Platform/Heap.h"

#include <new>

void* _memNew(std::size_t size, uint32_t /*flags*/) noexcept
{
    return ::operator new(size, std::nothrow);
}

void _memDelete(void* memory) noexcept
{
    ::operator delete(memory);
}
