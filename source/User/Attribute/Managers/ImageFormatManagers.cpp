#include "User/Attribute/Managers/ImageFormatManagers.h"

#include <algorithm>

namespace zkvora::AttributeManagers {
namespace {

constexpr uint32_t kNoRowPixels = 0xFFFFFFFF;
constexpr uint32_t kColorRepHsl32 = 15;
constexpr uint32_t kMaxComponentBits = 32;

} // namespace

void RowPixels::Set(uint32_t value, bool apply, Status& status)
{
    if (!apply)
        Write(KRO_ATTR_ROWPIXELS_INTERNAL, value, status);
}

uint32_t RowPixels::Get(bool, Status& status) const
{
    const auto stored = Read<uint32_t>(KRO_ATTR_ROWPIXELS_INTERNAL, status);
    if (stored != kNoRowPixels)
        return stored;
    const auto width = Read<uint32_t>(KRO_ATTR_ROI_WIDTH, status);
    const auto alignment = Read<uint32_t>(KRO_ATTR_ROWPIXELS_ALIGNMENT, status);
    return alignment == 0 || width % alignment == 0 ? width : width + (alignment - width % alignment);
}

void RowPixels::Validate(Status& status)
{
    const uint32_t rowPixels = Get(false, status);
    if (rowPixels < Read<uint32_t>(KRO_ATTR_ROI_WIDTH, status))
        SetError(status, KRO_ERR_ROW_TOO_SHORT);
    const auto rowBytes = Read<uint32_t>(KRO_ATTR_ROWBYTES, status);
    if (rowBytes % std::max(Read<uint32_t>(KRO_ATTR_DMA_TRANSFER_SIZE_ALIGNMENT, status), 1u) != 0)
        SetError(status, KRO_ERR_ROW_NOT_ALIGNED);
}

uint32_t BytesPerPixel::Get(bool, Status& status) const
{
    return (Read<uint32_t>(KRO_ATTR_BITSPERPIXEL, status) + 7) / 8;
}

void RowBytes::Set(uint32_t value, bool apply, Status& status)
{
    if (apply)
        return;
    const auto bytesPerPixel = Read<uint32_t>(KRO_ATTR_BYTESPERPIXEL, status);
    if (bytesPerPixel == 0)
        return SetError(status, KRO_ERR_INVALID_BITS_PER_PIXEL);
    if (!IsError(status))
        Write(KRO_ATTR_ROWPIXELS, value / bytesPerPixel, status);
}

uint32_t RowBytes::Get(bool, Status& status) const
{
    const auto bytesPerPixel = Read<uint32_t>(KRO_ATTR_BYTESPERPIXEL, status);
    return bytesPerPixel * Read<uint32_t>(KRO_ATTR_ROWPIXELS, status);
}

uint32_t ImageTypeManager::Get(bool, Status& status) const
{
    if (IsError(status))
        return 0;
    switch (Read<uint32_t>(KRO_ATTR_BYTESPERPIXEL, status)) {
    case 1:
        return KRO_IMAGE_U8;
    case 2:
        return Read<Bool32>(KRO_ATTR_UNSIGNED_16BIT_IMAGE, status) ? KRO_IMAGE_U16 : KRO_IMAGE_I16;
    case 4:
        return Read<uint32_t>(KRO_ATTR_COLOR_IMAGE_REP, status) == kColorRepHsl32 ? KRO_IMAGE_HSL32
                                                                                  : KRO_IMAGE_RGB32;
    case 8:
        return KRO_IMAGE_RGB64;
    default:
        return KRO_IMAGE_RGB32;
    }
}

void HVScale::Set(uint32_t value, bool apply, Status& status)
{
    if (apply)
        return;
    Write(KRO_ATTR_HSCALE, value, status);
    Write(KRO_ATTR_VSCALE, value, status);
}

uint32_t HVScale::Get(bool, Status& status) const
{
    return Read<uint32_t>(KRO_ATTR_HSCALE, status);
}

void BinThresholdHigh::Set(uint32_t value, bool apply, Status&)
{
    if (!apply)
        threshold_ = value;
}

uint32_t BinThresholdHigh::Get(bool, Status& status) const
{
    return threshold_ ? *threshold_ : ComponentMaximum(status);
}

void BinThresholdHigh::Validate(Status& status)
{
    const uint32_t maximum = ComponentMaximum(status);
    if (threshold_.value_or(maximum) > maximum)
        SetError(status, KRO_ERR_INVALID_THRESHOLD_HIGH);
}

uint32_t BinThresholdHigh::ComponentMaximum(Status& status) const
{
    Status dropped = KRO_SUCCESS;
    const auto bits = Read<uint32_t>(KRO_ATTR_BITS_PER_COMPONENT, dropped);
    if (bits > kMaxComponentBits) {
        SetError(status, KRO_ERR_INVALID_BITS_PER_PIXEL);
        return 0;
    }
    return static_cast<uint32_t>((uint64_t{1} << bits) - 1);
}

} // namespace zkvora::AttributeManagers
