#include "User/Interface/Bridges/Reconstruction.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Interface/Bridges/HostImageRecord.h"

namespace zkvora {
namespace {

using namespace ImageServices;
using zkmrwsvc::kKeepBorder;
using zkmrwsvc::kModeContiguous;

constexpr uint32_t kInterfaceTypeWithByteComponents = 0x9533;
constexpr uint32_t kContiguousWidthAlignment = 32;
constexpr uint32_t kPixelAccessWrite = 2;

uint32_t ReadMode(const VORAAcqUnit& unit)
{
    const bool contiguous = unit.GetOptionalAttributeValue<Bool32>(KRO_ATTR_PCIE_CONTIGUOUS_ALLOCATION);
    return (unit.GetBoard().NeedsLowMemory() ? zkmrwsvc::kModeLowMemory : 0) |
           (contiguous ? kModeContiguous : 0);
}

// Contiguous memory has no gaps between its rows.
void CheckContiguous(const void* image, uint32_t width, Status& status)
{
    if (IsError(status))
        return;
    if (static_cast<const MerrowImage*>(image)->border != 0)
        SetError(status, KRO_ERR_IMAGE_HAS_BORDER);
    if (width % kContiguousWidthAlignment != 0)
        SetError(status, KRO_ERR_IMAGE_WIDTH_NOT_ALIGNED);
}

// For a library so old that it has only the environment's own functions, which report through a record.
Reconstruction ReconstructThroughHost(const HostImage* host, ImageShape shape, Status& status)
{
    zkmrwsvc::HostError error;
    const auto call = [&](const auto& function, auto... arguments) {
        if (!function.Exists())
            SetError(status, KRO_ERR_SERVICE_UNAVAILABLE);
        if (IsError(status) || error.code != 0)
            return;
        function(host, arguments..., &error);
        MergeStatus(status, error.code);
    };

    Reconstruction result;
    int32_t border = 0;
    uint32_t unused[2] = {};
    const auto locatePixels = [&] {
        call(FD_GetImagePixelPtr, &result.pixels, 0u, 0u, kPixelAccessWrite, &border, &result.rowPixels,
             &unused[0], &unused[1]);
    };

    locatePixels();
    call(FD_ReconstructImage, shape.type, shape.width, shape.height, border, 0u);
    if (shape.type == KRO_IMAGE_RGB64 || (shape.type == KRO_IMAGE_I16 && shape.bitsPerComponent != 16))
        call(FD_ImageBitDepth2, 1u, &shape.bitsPerComponent);
    locatePixels();
    MergeStatus(status, FD_DisposeString(error.source));
    return result;
}

} // namespace

ImageShape ReadBufferShape(const VORAAcqUnit& unit, Status& status)
{
    const auto read = [&](uint32_t id) { return unit.GetAttributeValue<uint32_t>(id, status); };
    const auto board = unit.GetBoard().GetAttributeValue<uint32_t>(KRO_ATTR_INTERFACE_TYPE, status);
    ImageShape shape;
    shape.bitsPerComponent =
        board == kInterfaceTypeWithByteComponents ? 8 : read(KRO_ATTR_BITS_PER_COMPONENT);
    shape.width = read(KRO_ATTR_ROI_WIDTH);
    shape.height = read(KRO_ATTR_ROI_HEIGHT);
    shape.type = read(KRO_ATTR_IMAGE_TYPE);
    return shape;
}

Reconstruction ReconstructHostImage(const VORAAcqUnit& unit, const HostImage* host, const ImageShape& shape,
                                    Status& status)
{
    if (shape.width == 0 || shape.height == 0)
        SetError(status, KRO_ERR_EMPTY_IMAGE);
    if (IsError(status))
        return {};

    Reconstruction result;
    const auto& [type, width, height, bits] = shape;
    const uint32_t mode = ReadMode(unit);
    if (mode != 0 || Gen_ReconstructImageAndMarkAsExternal2.Exists()) {
        if (mode & kModeContiguous)
            CheckContiguous(GetLibraryImage(host, status), width, status);
        Gen_ReconstructImageAndMarkAsExternal2.Call(status, host, type, width, height, kKeepBorder, 0, bits,
                                                    mode, &result.pixels, &result.rowPixels);
    } else if (Gen_ReconstructImageAndMarkAsExternal.Exists()) {
        Gen_ReconstructImageAndMarkAsExternal.Call(status, host, type, width, height, kKeepBorder, 0, bits,
                                                   &result.pixels, &result.rowPixels);
    } else {
        return ReconstructThroughHost(host, shape, status);
    }
    result.markedAddress = IsError(status) ? nullptr : result.pixels;
    return result;
}

Reconstruction ReconstructLibraryImage(const VORAAcqUnit& unit, void* image, const ImageShape& shape,
                                       Status& status)
{
    const uint32_t mode = ReadMode(unit);
    if (mode & kModeContiguous)
        CheckContiguous(image, shape.width, status);

    Reconstruction result;
    Gen_ReconstructImageAndMarkAsExternal2Xebo.Call(status, image, shape.type, shape.width, shape.height,
                                                    kKeepBorder, 0, shape.bitsPerComponent, mode,
                                                    &result.markedAddress, &result.rowPixels);
    result.pixels = GetFirstPixel(image, status);
    return result;
}

} // namespace zkvora
