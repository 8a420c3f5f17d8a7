#include "ImageServices/ImageStore.h"

#include <zkvora/attributes.h>

namespace zkvora::sim::services {
namespace {

constexpr uint64_t kAlignment = 32;
constexpr uint32_t kLargestExtent = 0xFFFFF;

constexpr uint64_t Aligned(uint64_t value)
{
    return (value + kAlignment - 1) / kAlignment * kAlignment;
}

constexpr uint32_t PixelBytesOf(uint32_t type)
{
    switch (type) {
    case KRO_IMAGE_U8:
        return 1;
    case KRO_IMAGE_I16:
    case KRO_IMAGE_U16:
        return 2;
    case KRO_IMAGE_RGB32:
    case KRO_IMAGE_HSL32:
        return 4;
    case KRO_IMAGE_RGB64:
        return 8;
    default:
        return 0;
    }
}

} // namespace

uint32_t Image::PixelBytes() const
{
    return PixelBytesOf(type);
}

int32_t Image::Reshape(uint32_t newType, uint32_t newWidth, uint32_t newHeight, int32_t newBorder)
{
    const uint32_t margin = newBorder < 0 ? border : static_cast<uint32_t>(newBorder);
    if (block && newType == type && newWidth == width && newHeight == height && margin == border)
        return KRO_SUCCESS;
    const uint32_t pixelBytes = PixelBytesOf(newType);
    if (pixelBytes == 0 || (newWidth | newHeight | margin) > kLargestExtent)
        return KRO_ERR_SERVICES_BAD_IMAGE;

    const uint64_t line = Aligned(newWidth + 2 * margin);
    const uint64_t lead = (line * margin + Aligned(margin)) * pixelBytes;
    const uint64_t size = kAlignment + lead + line * (newHeight + margin) * pixelBytes;
    if (size > INT32_MAX)
        return KRO_ERR_OUT_OF_MEMORY;

    block = PixelBlock(new uint8_t[size]());
    const auto start = reinterpret_cast<uintptr_t>(block.get());
    firstPixel = block.get() + (Aligned(start) - start) + lead;
    type = newType;
    width = newWidth;
    height = newHeight;
    border = margin;
    lineWidth = static_cast<uint32_t>(line);
    return KRO_SUCCESS;
}

zkmrwsvc::MerrowImage* CreateImage(std::string_view name, uint32_t border)
{
    auto image = std::make_unique<Image>();
    image->nameText = name;
    image->name = image->nameText.c_str();
    image->Reshape(KRO_IMAGE_U8, 0, 0, static_cast<int32_t>(border));

    zkmrwsvc::MerrowImage* const handle = image.get();
    const std::lock_guard guard(Store().mutex);
    Store().images.emplace(handle, std::move(image));
    return handle;
}

void DisposeImage(void* image)
{
    const std::lock_guard guard(Store().mutex);
    Store().images.erase(image);
}

ImageState Inspect(void* image)
{
    ImageState state;
    WithImage(image, [&](Image& found) {
        state = found.state;
        state.marks = static_cast<uint32_t>(Store().marks.count(found.firstPixel));
    });
    return state;
}

std::size_t OutstandingMarks()
{
    const std::lock_guard guard(Store().mutex);
    return Store().marks.size();
}

} // namespace zkvora::sim::services
