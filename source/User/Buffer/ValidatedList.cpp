/*
 * Answers lookups on a finished record and hands its buffers to whoever writes them. `elements_`
 * and `named_` run in parallel, so one index picks both an element and the hold behind its
 * address, while `activeIndices_` turns ring positions into such indices. Errors travel through
 * `status`, and a failed lookup gives back 0 or an empty hold.
 */
#include "User/Buffer/ValidatedList.h"

#include "Shared/BufferNumber.h"
#include "Shared/Records/ImageSpec.h"

#include <algorithm>

namespace zkvora {

uint32_t ValidatedList::FindElementIndex(uint32_t number, Status& status) const
{
    if (IsError(status))
        return 0;
    // With `activeIndices_` {0, 2}, ring position 1 gives element 2.
    if (number < activeIndices_.size())
        return activeIndices_[number];
    // "No buffer yet" is the position before the first active element, so an inactive first element holds it.
    if (!BufferNumber(number).IsNone() || elements_.empty() || elements_.front().active)
        SetError(status, KRO_ERR_INVALID_ELEMENT);
    return 0;
}

void NamedBuffer::RequireRoom(const BufferData& element, uint64_t bytes, Status& status) const
{
    BufferManager* const manager = BufferManager::Instance();
    if (IsError(status) || !manager)
        return;
    if (standsForNull)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    manager->RequireHeldRoom(hold, element.address, bytes, status);
}

BufferManager::Hold NamedBuffer::HoldImage(const BufferData& element, uint64_t bytes, uintptr_t& address,
                                           Status& status) const
{
    RequireRoom(element, bytes, status);
    // An address of 0 is refused even when the room check has passed, since the caller is about to
    // write there.
    if (!IsError(status) && element.address == 0)
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
    if (IsError(status))
        return {};
    address = element.address;
    return hold.Share();
}

uintptr_t ValidatedList::GetAddress(uint32_t index, Status& status) const
{
    if (index >= GetNumElements())
        SetError(status, KRO_ERR_INVALID_ELEMENT);
    // `elements_` is indexed only while `status` holds no error, which keeps an index past the end
    // from being read.
    return IsError(status) ? 0 : elements_[index].address;
}

void ValidatedList::RequireRoomForImages(uint64_t bytes, Status& status) const
{
    // Inactive elements go unchecked. After the first failure, the remaining calls return at once
    // on the error in `status`.
    for (const uint32_t index : activeIndices_)
        named_[index].RequireRoom(elements_[index], bytes, status);
}

BufferManager::Hold ValidatedList::HoldImage(uint32_t index, uint64_t bytes, uintptr_t& address,
                                             Status& status) const
{
    if (index >= GetNumElements())
        SetError(status, KRO_ERR_INVALID_ELEMENT);
    return IsError(status) ? BufferManager::Hold()
                           : named_[index].HoldImage(elements_[index], bytes, address, status);
}

void ValidatedList::CopyToKernelBlock(ImageSpec& image, std::vector<BufferManager::Hold>& held,
                                      Status& status) const
{
    if (IsError(status))
        return;

    held.clear();
    held.reserve(named_.size());
    for (const NamedBuffer& named : named_) {
        if (named.hold)
            held.push_back(named.hold.Share());
    }
    image.bufferSize = bufferSize_;
    image.activeCount = activeCount_;
    image.loop = loop_;
    image.channelsVary = channelsVary_;
    image.skipOnExtract = skipOnExtract_;
    // The copy checks no bounds: the block must have room for GetNumElements() entries, a count
    // that is not written to `image` here.
    std::ranges::copy(elements_, image.bufferElements.getPointer(nullptr));
}

} // namespace zkvora
