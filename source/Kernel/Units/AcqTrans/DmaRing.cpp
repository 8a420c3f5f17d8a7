/*
 * Tracks which buffer holds which image while extractions swap buffers with the spare. An image
 * arrives in slot image % slots; an exchange tags its buffer with the image and notes in the slot
 * which image left. Lookups need both, because the tag moves with the buffer while the note stays.
 */
#include "Kernel/Units/AcqTrans/DmaRing.h"

#include <algorithm>

namespace zkvora {

const DmaRing::DMABufferRecord* DmaRing::FindExchanged(uint64_t image) const
{
    if (!shape_.hasSpare)
        return nullptr;
    const auto found = std::ranges::find(records_, image, &DMABufferRecord::exchangedImage);
    return found == records_.end() ? nullptr : &*found;
}

const DmaRing::DMABufferRecord& DmaRing::HolderOf(uint64_t image) const
{
    const DMABufferRecord* exchanged = FindExchanged(image);
    return exchanged ? *exchanged : InSlot(static_cast<uint32_t>(image % shape_.slots));
}

const DmaRing::DMABufferRecord* DmaRing::FindIntact(uint64_t image, uint64_t count) const
{
    const auto ownSlot = static_cast<uint32_t>(image % shape_.slots);
    if (!shape_.hasSpare || lastToLeave_[ownSlot] != image)
        return &InSlot(ownSlot);

    const DMABufferRecord* const holder = FindExchanged(image);
    if (!holder || holder == &Spare())
        return holder;
    // The buffer entered this slot when that image left, so it is refilled one lap later. With 4
    // slots, image 5 leaves slot 1, then 6 leaves slot 2 and 5's buffer takes its place; image 10
    // overwrites it, so 5 is intact while count <= 10.
    const uint64_t nextInHoldersSlot = *lastToLeave_[holder - records_.data()] + shape_.slots;
    return nextInHoldersSlot >= count ? holder : nullptr;
}

// The slot must remember: the image's buffer forgets it when it leaves again with another one.
bool DmaRing::WasDisplaced(uint64_t image) const
{
    return lastToLeave_[image % shape_.slots] == image && Spare().exchangedImage != image;
}

bool DmaRing::ExchangeWithSpare(uint32_t slot, uint64_t image)
{
    if (Spare().exchangedImage == image)
        return false;
    // Tagged before the swap, so that the tag travels with the buffer.
    records_[slot].exchangedImage = image;
    lastToLeave_[slot] = image;
    std::swap(records_[slot], records_[shape_.slots]);
    return true;
}

void DmaRing::ForgetImages()
{
    for (DMABufferRecord& record : records_)
        record.exchangedImage.reset();
    std::ranges::fill(lastToLeave_, std::nullopt);
}

} // namespace zkvora
