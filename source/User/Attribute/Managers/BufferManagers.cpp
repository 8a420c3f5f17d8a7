#include "User/Attribute/Managers/BufferManagers.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/Buffer/BufferList.h"
#include "User/Buffer/BufferListContainer.h"

namespace zkvora::AttributeManagers {

uint32_t CurrentBufList::Get(bool, Status& status) const
{
    if (const BufferListRef& list = Unit().GetBufferList())
        return list->GetPublicId();
    SetError(status, KRO_ERR_EMPTY_BUFFER_LIST);
    return 0;
}

/// The list is looked up by its id, because the unit may still hold one that has been disposed of.
uint32_t NumBuffersInCurrentBufList::Get(bool, Status& status) const
{
    const auto id = Read<uint32_t>(KRO_ATTR_CURRENT_BUFLIST, status);
    if (const BufferListRef list = id != 0 && !IsError(status) ? FindBufferList(id) : nullptr)
        return list->GetNumElements();
    SetError(status, KRO_ERR_EMPTY_BUFFER_LIST);
    return 0;
}

void AcquireToSystemMemory::Set(Bool32 value, bool apply, Status&)
{
    if (!apply)
        onboardRequested_ = !value;
}

// A unit that has validated its list answers from its own record, which another session's change leaves
// alone; before that, the list is being validated, and it is read itself.
Bool32 AcquireToSystemMemory::Get(bool, Status&) const
{
    if (onboardRequested_)
        return false;
    if (const ValidatedListRef& record = Unit().GetValidatedList())
        return !record->UsesOnboardPlaceholder();
    const BufferListRef& list = Unit().GetBufferList();
    return !(list && list->UsesOnboardPlaceholder());
}

void AcquireToSystemMemory::Validate(Status& status)
{
    // A camera that cannot tell its memory size has none, so this error replaces that of the read.
    if (!Get(false, status) && Unit().GetRAMSize(status) == 0)
        status = KRO_ERR_NO_ONBOARD_MEMORY;
}

void OnboardHoldingBufferPtr::Set(tUPtr value, bool, Status& status)
{
    Unit().SetOnboardBuffer(value, status);
}

tUPtr OnboardHoldingBufferPtr::Get(bool, Status&) const
{
    return Unit().GetOnboardBuffer();
}

tUPtr StandingBufferAddress::Get(bool, Status&) const
{
    BufferManager* const manager = BufferManager::Instance();
    const bool stale =
        value_ != 0 && manager &&
        manager->IsStaleStandingBuffer(static_cast<uintptr_t>(value_), Unit().GetInterfaceId(), which_);
    return stale ? 0 : value_;
}

uint32_t StandingBufferSize::Get(bool, Status& status) const
{
    return Read<tUPtr>(address_, status) == 0 ? 0 : value_;
}

} // namespace zkvora::AttributeManagers
