#include "User/Attribute/Managers/DerivedValueManagers.h"

#include "User/TapDemystify/TapDemystify.h"

namespace zkvora::AttributeManagers {

struct BitsPerComponent::PixelFormat {
    uint32_t bitsPerPixel;
    uint32_t components;
    uint32_t phantoms; ///< components that take room in the pixel but carry nothing

    // Callers store any counts they like, and a sum that wrapped to 0 must not reach a division.
    uint64_t Slots() const { return uint64_t{components} + phantoms; }
    bool IsMono() const { return components == 1 && phantoms == 0; }
    bool IsPaddedRgb32() const { return bitsPerPixel == 32 && components == 3 && phantoms == 1; }
    uint32_t BitsPerSlot() const
    {
        return components == 0 ? 0 : static_cast<uint32_t>(bitsPerPixel / Slots());
    }
};

BitsPerComponent::PixelFormat BitsPerComponent::ReadFormat(Status& status) const
{
    return {
        .bitsPerPixel = Read<uint32_t>(KRO_ATTR_BITS_PER_PIXEL_INTERNAL, status),
        .components = Read<uint32_t>(KRO_ATTR_NUM_COMPONENTS, status),
        .phantoms = Read<uint32_t>(KRO_ATTR_PHANTOM_COMPONENTS, status),
    };
}

bool BitsPerComponent::IsDerived() const
{
    if (stored_ == kNoneStored)
        return true;
    Status dropped = 0;
    const PixelFormat format = ReadFormat(dropped);
    return format.IsMono() || format.IsPaddedRgb32();
}

uint32_t BitsPerComponent::Get(bool, Status& status) const
{
    return IsDerived() ? ReadFormat(status).BitsPerSlot() : stored_;
}

void BitsPerComponent::Validate(Status& status)
{
    if (IsDerived())
        return;
    const PixelFormat format = ReadFormat(status);
    if (format.Slots() > 0 && stored_ > format.bitsPerPixel / format.Slots())
        SetError(status, KRO_ERR_INVALID_BITS_PER_COMPONENT);
    widths_.Check(stored_, status);
}

uint32_t NumTaps::Get(bool, Status&) const
{
    return TapDemystify::GetNumValidTaps(&Unit());
}

} // namespace zkvora::AttributeManagers
