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

bool DmaRing::WasDisplaced(uint64_t image) const
{
    const DMABufferRecord* exchanged = FindExchanged(image);
    return exchanged && exchanged != &Spare();
}

bool DmaRing::ExchangeWithSpare(uint32_t slot, uint64_t image)
{
    if (Spare().exchangedImage == image)
        return false;
    records_[slot].exchangedImage = image;
    std::swap(records_[slot], records_[shape_.slots]);
    return true;
}

void DmaRing::ForgetImages()
{
    for (DMABufferRecord& record : records_)
        record.exchangedImage.reset();
}

} // namespace zkvora
