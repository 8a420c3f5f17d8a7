// The functions on library images and on the graphical environment's images.

#include "ImageServices/ImageStore.h"
#include "Simulator/HostRuntime.h"

#include <algorithm>

namespace zkmrwsvc {

using namespace zkvora::sim;
using namespace zkvora::sim::services;

namespace {

void* Mark(const Image& image)
{
    Store().marks.emplace(image.firstPixel, image.block);
    return image.firstPixel;
}

int32_t Unmark(const void* address)
{
    const std::lock_guard guard(Store().mutex);
    const auto mark = Store().marks.find(address);
    if (mark == Store().marks.end())
        return KRO_ERR_INVALID_ARGUMENT;
    Store().marks.erase(mark);
    return KRO_SUCCESS;
}

int32_t CountLocks(void** images, uint32_t count, int32_t step)
{
    if (!std::all_of(images, images + count, IsImage))
        return KRO_ERR_SERVICES_NOT_AN_IMAGE;
    for (uint32_t i = 0; i < count; ++i)
        WithImage(images[i], [&](Image& image) { image.state.locks += step; });
    return KRO_SUCCESS;
}

int32_t Report(int32_t status, const char* function, HostError* error)
{
    if (status < 0 && !error->failed)
        *error = {1, status, runtime::NewString(function)};
    return status;
}

} // namespace

int32_t IsImage(void* image)
{
    return WithImage(image, [](Image&) {}) == KRO_SUCCESS;
}

int32_t GetImagePixel(void* image, uint32_t x, uint32_t y, void** pixel)
{
    return WithImage(image, [&](Image& found) {
        if (x >= found.width || y >= found.height)
            return KRO_ERR_EMPTY_IMAGE;
        *pixel = found.firstPixel + (y * found.lineWidth + x) * found.PixelBytes();
        return KRO_SUCCESS;
    });
}

int32_t LockImage(void** images, uint32_t*, uint32_t count)
{
    return CountLocks(images, count, 1);
}

int32_t UnlockImage(void** images, uint32_t*, uint32_t count)
{
    return CountLocks(images, count, -1);
}

int32_t ResizeAndCastImage(void* image, uint32_t width, uint32_t height, uint32_t type)
{
    return WithImage(image, [&](Image& found) { return found.Reshape(type, width, height, kKeepBorder); });
}

int32_t SetBitDepth(void* image, uint32_t bits)
{
    return WithImage(image, [&](Image& found) { found.state.bitDepth = bits; });
}

int32_t Gen_MarkExternalBuffer(const HostImage* host, uint32_t mark, void** address)
{
    if (!mark)
        return Unmark(*address);
    return WithImage(host->image, [&](Image& image) { *address = Mark(image); });
}

int32_t Gen_ReconstructImageAndMarkAsExternal2Xebo(void* image, uint32_t type, uint32_t width,
                                                   uint32_t height, int32_t border, uint32_t, uint32_t bits,
                                                   uint32_t mode, void** address, uint32_t* rowPixels)
{
    return WithImage(image, [&](Image& found) {
        const int32_t status = found.Reshape(type, width, height, border);
        if (status == KRO_SUCCESS) {
            found.state.bitDepth = bits;
            found.state.mode = mode;
            *address = Mark(found);
            *rowPixels = found.lineWidth;
        }
        return status;
    });
}

int32_t Gen_ReconstructImageAndMarkAsExternal2(const HostImage* host, uint32_t type, uint32_t width,
                                               uint32_t height, int32_t border, uint32_t options,
                                               uint32_t bits, uint32_t mode, void** address,
                                               uint32_t* rowPixels)
{
    return Gen_ReconstructImageAndMarkAsExternal2Xebo(host->image, type, width, height, border, options, bits,
                                                      mode, address, rowPixels);
}

int32_t Gen_ReconstructImageAndMarkAsExternal(const HostImage* host, uint32_t type, uint32_t width,
                                              uint32_t height, int32_t border, uint32_t options,
                                              uint32_t bits, void** address, uint32_t* rowPixels)
{
    return Gen_ReconstructImageAndMarkAsExternal2(host, type, width, height, border, options, bits, 0,
                                                  address, rowPixels);
}

// A live image under a name that is not its own is still delivered, with the error.
int32_t FD_FDDTToGRImage(const HostImage* host, void** image)
{
    *image = nullptr;
    return WithImage(host->image, [&](Image& found) {
        *image = host->image;
        return runtime::ReadString(host->name) == found.nameText ? KRO_SUCCESS
                                                                 : KRO_ERR_SERVICES_NOT_AN_IMAGE;
    });
}

int32_t FD_ImageToFDDT(const HostImage* source, HostImage* destination)
{
    const tHostHandle name = runtime::NewString(runtime::ReadString(source->name));
    FD_DisposeString(destination->name);
    *destination = {name, source->image};
    return name ? KRO_SUCCESS : KRO_ERR_OUT_OF_MEMORY;
}

int32_t FD_DisposeString(tHostHandle text)
{
    return text ? DSDisposeHandle(text) : KRO_SUCCESS;
}

int32_t FD_GetImagePixelPtr(const HostImage* host, void** pixel, uint32_t x, uint32_t y, uint32_t,
                            int32_t* border, uint32_t* rowPixels, uint32_t* pixelBytes, uint32_t* size,
                            HostError* error)
{
    // An empty image has no pixel, but it does have a border to keep.
    if (GetImagePixel(host->image, x, y, pixel) != KRO_SUCCESS)
        *pixel = nullptr;
    const auto describe = [&](Image& image) {
        *border = static_cast<int32_t>(image.border);
        *rowPixels = image.lineWidth;
        *pixelBytes = image.PixelBytes();
        *size = image.ByteCount();
    };
    return Report(WithImage(host->image, describe), __func__, error);
}

int32_t FD_ReconstructImage(const HostImage* host, uint32_t type, uint32_t width, uint32_t height,
                            int32_t border, uint32_t, HostError* error)
{
    const auto reshape = [&](Image& image) { return image.Reshape(type, width, height, border); };
    return Report(WithImage(host->image, reshape), __func__, error);
}

int32_t FD_ImageBitDepth2(const HostImage* host, uint32_t set, uint32_t* bits, HostError* error)
{
    const auto exchange = [&](Image& image) {
        if (set)
            image.state.bitDepth = *bits;
        *bits = image.state.bitDepth;
    };
    return Report(WithImage(host->image, exchange), __func__, error);
}

} // namespace zkmrwsvc
