/*
 * Sizes image buffers from a unit's geometry and links them into the buffer lists that describe a
 * ring or a sequence. A set-up makes a list, has FillBufferList write one element for each buffer,
 * and then configures the unit with it. ScopedBufferList covers the time in between: it disposes
 * of the list unless the unit has taken it over. Buffers come from the shared BufferManager.
 */
#include "User/Interface/Acquisition/ImageBuffers.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/Buffer/BufferListContainer.h"

#include <zkvora/private.h>

#include <algorithm>

namespace zkvora {

uint32_t CountBytes(const ImageLayout& layout, uint64_t rows, uint64_t extraPixels, Status& status)
{
    uint32_t pixels = 0;
    uint32_t bytes = 0;
    // Both products are checked against 32 bits. For 4 rows of 700 pixels, 10 extra pixels and 2
    // bytes per pixel, it is 2800, then 2810 * 2 = 5620. The sum is formed in 64 bits and cannot
    // wrap at 32.
    if (__builtin_mul_overflow(rows, layout.rowPixels, &pixels) ||
        __builtin_mul_overflow(pixels + extraPixels, layout.bytesPerPixel, &bytes))
        SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
    return IsError(status) ? 0 : bytes;
}

uintptr_t AllocateImageBuffer(VORAAcqUnit& unit, uint32_t size, bool onboard, Status& status)
{
    const uint32_t imageSize = unit.CalcImageGeometry(status);
    if (size != 0 && size < imageSize)
        SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
    // A size of 0 passes the check above and becomes the image size here.
    return BufferManager::Instance()->Allocate(std::max(size, imageSize), onboard, &unit, status);
}

ScopedBufferList::ScopedBufferList(uint32_t count, Status& status)
{
    const uint32_t id = CreateBufferList(count, status);
    if (!IsError(status))
        list_ = FindBufferList(id);
}

ScopedBufferList::~ScopedBufferList()
{
    if (list_)
        list_->Dispose(false);
}

void ScopedBufferList::GiveTo(VORAAcqUnit& unit, Status& status)
{
    if (!IsError(status))
        status = zkvorauSessionConfigure(unit.GetInterfaceId(), list_->GetPublicId(), true);
    // Asks the unit rather than the status, since ownership follows the list that the unit really
    // holds, even if configuring reported an error.
    if (unit.GetBufferList().get() == list_.get())
        list_ = nullptr;
}

namespace {

/// The buffer is held until the list holds it.
BufferManager::Provided ProvideBuffer(const BufferChain& chain, void* const& entry, uint32_t imageSize,
                                      VORAAcqUnit& unit, Status& status)
{
    const auto address = reinterpret_cast<uintptr_t>(entry);
    if (chain.forCaller)
        return BufferManager::Instance()->ProvideSetupBuffer(address, &entry, imageSize, unit, status);
    // In a chain of the driver's own, an entry already set is used as it is and not marked as
    // provided, so the list will not free it.
    if (entry)
        return {.address = address};
    BufferManager::Hold fresh = BufferManager::Instance()->AllocateHeld(imageSize, &unit, status);
    const uintptr_t provided = fresh.GetAddress();
    return {.address = provided, .provided = true, .hold = std::move(fresh)};
}

} // namespace

void FillBufferList(const BufferListRef& list, VORAAcqUnit& unit, const BufferChain& chain, Status& status)
{
    const uint32_t imageSize = unit.CalcImageGeometry(status);
    const ImageLayout layout = unit.ReadImageLayout(status);
    if (!list)
        return SetError(status, KRO_ERR_INVALID_BUFFER_LIST);
    if (chain.buffers.size() > list->GetNumElements())
        return SetError(status, KRO_ERR_INVALID_ELEMENT);

    list->SetBufferSize(imageSize, status);
    for (uint32_t index = 0; index < chain.buffers.size() && !IsError(status); ++index) {
        void*& entry = chain.buffers[index];
        const BufferManager::Provided provided = ProvideBuffer(chain, entry, imageSize, unit, status);
        const uintptr_t buffer = provided.address;
        // An entry that is kept is not written: the array may be read-only, or shared by other threads.
        if (provided.provided)
            entry = reinterpret_cast<void*>(buffer);

        // In a chain of three, elements 0 and 1 get KRO_COMMAND_NEXT and element 2 gets
        // `lastCommand`. Address points at the image inside the buffer, while FreeAddress keeps
        // the start, which is what must be freed.
        const auto set = [&](BufferKey key, uintptr_t value) { list->SetElement(index, key, value, status); };
        set(BufferKey::Address, buffer + layout.ImageOffset());
        set(BufferKey::Command, index + 1 < chain.buffers.size() ? KRO_COMMAND_NEXT : chain.lastCommand);
        set(BufferKey::SkipCount, chain.skipCounts ? chain.skipCounts[index] : chain.commonSkipCount);
        set(BufferKey::FreeAddress, buffer);
        set(BufferKey::DriverFrees, provided.provided);
    }
}

} // namespace zkvora
