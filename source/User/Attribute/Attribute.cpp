#include "User/Attribute/Attribute.h"

#include "Shared/Allocation.h"
#include "User/Attribute/PrototypePool.h"

namespace zkvora {
namespace {

constinit PrototypePool<250'000> attributePool;

} // namespace

void* Attribute::operator new(size_t size, DefaultPoolTag)
{
    return attributePool.Allocate(size);
}

void* Attribute::operator new(size_t size)
{
    return ::operator new(size);
}

void Attribute::operator delete(void* memory)
{
    ::operator delete(memory);
}

std::unique_ptr<Attribute> Attribute::Duplicate(void* owner, Status& status) const
{
    if (IsError(status))
        return nullptr;
    std::unique_ptr<Attribute> copy;
    CatchOutOfMemory(
        status, [&] { copy = CopyFor(owner); }, kStatusOutOfMemory);
    return copy;
}

} // namespace zkvora
