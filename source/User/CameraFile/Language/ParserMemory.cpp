/*
 * Chains each allocated block to the one before it, and frees the whole chain, newest first, when
 * the owner is destroyed.
 */
#include "User/CameraFile/Language/ParserMemory.h"

#include "Platform/Heap.h"

#include <new>
#include <utility>

namespace zkvora {

ParserMemory::~ParserMemory()
{
    while (last_)
        _memDelete(std::exchange(last_, last_->previous));
}

void* ParserMemory::Allocate(size_t size)
{
    void* memory = _memNew(sizeof(Block) + size);
    if (!memory)
        throw std::bad_alloc();
    last_ = new (memory) Block{last_};
    return last_ + 1;
}

} // namespace zkvora
