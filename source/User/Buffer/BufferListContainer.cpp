#include "User/Buffer/BufferListContainer.h"

#include "Shared/Allocation.h"
#include "Shared/ModuleInstance.h"

namespace zkvora {
namespace {

/// A command that neither acquires nor ends the list.
constexpr uint32_t kCommandPass = 4;

ModuleInstance<BufferListContainer> theContainer;

} // namespace

void BufferListContainer::Initialize(Status& status)
{
    theContainer.Create(status);
}

void BufferListContainer::Shutdown()
{
    theContainer.Destroy();
}

BufferListContainer* BufferListContainer::Instance()
{
    return theContainer.Get();
}

BufferListContainer::BufferListContainer(Status& status)
    : lock_(status), emptyBufferList_(new BufferList(1, status))
{
    emptyBufferList_->SetElement(0, BufferKey::Command, kCommandPass, status);
}

void BufferListContainer::Add(BufferListRef list)
{
    const SyncLock guard(lock_);
    lists_.try_emplace(list->GetPublicId(), list);
}

void BufferListContainer::Remove(const BufferList& list)
{
    decltype(lists_)::node_type removed;
    const SyncLock guard(lock_);
    const auto entry = lists_.find(list.GetPublicId());
    if (entry != lists_.end() && entry->second.get() == &list)
        removed = lists_.extract(entry);
}

BufferListRef BufferListContainer::Find(uint32_t publicId)
{
    const SyncLock guard(lock_);
    const auto entry = lists_.find(publicId);
    return entry != lists_.end() ? entry->second : nullptr;
}

uint32_t CreateBufferList(uint32_t count, Status& status)
{
    BufferListContainer* const container = BufferListContainer::Instance();
    if (!container)
        SetError(status, KRO_ERR_OUT_OF_MEMORY);
    if (IsError(status))
        return 0;

    uint32_t publicId = 0;
    CatchOutOfMemory(status, [&] {
        const BufferListRef list(new BufferList(count, status));
        if (IsError(status))
            return;
        container->Add(list);
        publicId = list->GetPublicId();
    });
    return publicId;
}

BufferListRef FindBufferList(uint32_t publicId)
{
    BufferListContainer* const container = BufferListContainer::Instance();
    return container ? container->Find(publicId) : nullptr;
}

void AssignEmptyBufferList(BufferListRef& out)
{
    out = BufferListContainer::Instance()->GetEmptyBufferList();
}

} // namespace zkvora
