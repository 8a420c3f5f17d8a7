// The image-services library for callers that do not link against it, and the limits of a lighting head.

#include "User/Board/VORAAcqUnitMorvale.h"
#include "User/Board/VORABoard.h"
#include "User/Buffer/BufferManager.h"
#include "User/Interface/Bridges/Reconstruction.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

#include <bit>

using namespace zkvora;

namespace {

constexpr uint32_t kColorRepOfCamera = 17;
constexpr uint32_t kCameraTypeRgb = 6;
constexpr uint32_t kFewestColorBits = 24;
constexpr uint32_t kSaveAsGrey = 17;

struct SaveFormat {
    uint32_t bitsPerPixel;
    uint32_t type;
};

struct FormatRow {
    uint32_t firstColorRep;
    uint32_t lastColorRep;
    SaveFormat format;
};

constexpr FormatRow kSaveFormats[] = {
    {0, 0, {32, 0}},   {1, 7, {8, kSaveAsGrey}},    {8, 11, {16, kSaveAsGrey}}, {14, 14, {16, kSaveAsGrey}},
    {15, 16, {32, 0}}, {18, 18, {10, kSaveAsGrey}},
};

uint32_t Get(KroSessionId session, uint32_t attribute, Status& status)
{
    uint32_t value = 0;
    if (!IsError(status))
        status = kroGetAttribute(session, attribute, &value);
    return value;
}

SaveFormat ReadSaveFormat(KroSessionId session, Status& status)
{
    const uint32_t colorRep = Get(session, KRO_ATTR_COLOR_IMAGE_REP, status);
    for (const FormatRow& row : kSaveFormats) {
        if (colorRep >= row.firstColorRep && colorRep <= row.lastColorRep)
            return row.format;
    }
    if (colorRep != kColorRepOfCamera)
        return {0, colorRep};

    const uint32_t bits = Get(session, KRO_ATTR_BITSPERPIXEL, status);
    const bool color =
        Get(session, KRO_ATTR_CAMERATYPE, status) == kCameraTypeRgb && bits >= kFewestColorBits;
    return {bits, color ? KRO_IMAGE_RGB32 : kSaveAsGrey};
}

/// The bytes of a pixel that the library reads at the depth: a whole number of bytes, as a power of two. At
/// depth 0 the type decides, and the session's own pixels are counted.
uint32_t SavedPixelBytes(KroSessionId session, uint32_t bitsPerPixel, Status& status)
{
    constexpr uint32_t kBitsPerByte = 8;
    if (bitsPerPixel == 0)
        return Get(session, KRO_ATTR_BYTESPERPIXEL, status);
    return std::bit_ceil((bitsPerPixel + kBitsPerByte - 1) / kBitsPerByte);
}

/// The bytes from the first pixel of `height` rows, `rowPixels` apart, to the end of the last row's `width`
/// pixels; the most there are where they cannot be counted.
uint64_t CountRowBytes(uintptr_t height, uintptr_t width, uintptr_t rowPixels, uint32_t pixelBytes)
{
    if (height == 0 || width == 0)
        return 0;
    uint64_t pixels = 0;
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(uint64_t{height} - 1, uint64_t{rowPixels}, &pixels) ||
        __builtin_add_overflow(pixels, uint64_t{width}, &pixels) ||
        __builtin_mul_overflow(pixels, uint64_t{pixelBytes}, &bytes))
        return UINT64_MAX;
    return bytes;
}

Status TranslatePlotStatus(Status status)
{
    if (status == KRO_ERR_SERVICES_BAD_TARGET)
        return KRO_ERR_INVALID_PLOT_TARGET;
    return status == KRO_ERR_SERVICES_BAD_IMAGE ? KRO_ERR_PLOT_FAILED : status;
}

} // namespace

int32_t kroBayerColorDecode(void* destination, const void* source, uintptr_t height, uintptr_t width,
                            uintptr_t destinationRowPixels, uintptr_t sourceRowPixels, const uint32_t* red,
                            const uint32_t* green, const uint32_t* blue, uintptr_t pattern, uintptr_t bits,
                            uintptr_t reserved)
{
    return AdmittedExport([&]() -> int32_t {
        // Buffers of the driver's are held for the library's run, and used only as far as they go: the mosaic
        // has a byte a pixel, or a 16-bit word above 8 bits, and the colours a 32-bit word each.
        constexpr uintptr_t kBitsInAByte = 8;
        Status status = KRO_SUCCESS;
        const BufferManager::Hold written = HoldDestination(
            destination, CountRowBytes(height, width, destinationRowPixels, sizeof(uint32_t)), status);
        const BufferManager::Hold read = HoldDestination(
            source, CountRowBytes(height, width, sourceRowPixels, bits > kBitsInAByte ? 2 : 1), status);
        if (IsError(status))
            return status;
        return ImageServices::Gen_BayerColorDecode(destination, source, height, width, destinationRowPixels,
                                                   sourceRowPixels, red, green, blue,
                                                   static_cast<uint8_t>(pattern), bits, reserved);
    });
}

int32_t kroCalculateBayerColorLUT(uint32_t* red, uint32_t* green, uint32_t* blue, uintptr_t bits,
                                  double redGain, double greenGain, double blueGain)
{
    return AdmittedExport([&]() -> int32_t {
        return ImageServices::Gen_CalculateBayerColorLUT(red, green, blue, bits, redGain, greenGain,
                                                         blueGain);
    });
}

int32_t kroSessionSaveBufferEx(KroSessionId session, const void* buffer, const char* fileName)
{
    return AdmittedExport([&]() -> int32_t {
        if (NamesNoMemory(buffer) || !fileName)
            return KRO_ERR_INVALID_ARGUMENT;
        // A buffer of the driver's is held from here to the library's last read, whoever frees it meanwhile,
        // and read only as far as it goes; one that has been freed stands for null.
        bool standsForNull = false;
        const BufferManager::Hold held = HoldHandedOver(buffer, standsForNull);
        if (standsForNull)
            return KRO_ERR_INVALID_ARGUMENT;
        Status status = KRO_SUCCESS;
        const SaveFormat format = ReadSaveFormat(session, status);
        const uint32_t rowPixels = Get(session, KRO_ATTR_ROWPIXELS, status);
        const uint32_t height = Get(session, KRO_ATTR_ROI_HEIGHT, status);
        if (IsError(status))
            return status;
        const uint64_t bytes =
            uint64_t{rowPixels} * height * SavedPixelBytes(session, format.bitsPerPixel, status);
        BufferManager::Instance()->RequireHeldRoom(held, reinterpret_cast<uintptr_t>(buffer), bytes, status);
        if (IsError(status))
            return status;
        return ImageServices::Gen_SaveBuffer(fileName, buffer, format.bitsPerPixel, format.type, rowPixels,
                                             height);
    });
}

int32_t kroPlot2(uintptr_t target, uintptr_t buffer, uintptr_t word3, uintptr_t word4, uintptr_t word5,
                 uintptr_t word6, uintptr_t word7, uintptr_t word8, uintptr_t word9)
{
    return AdmittedExport([&]() -> int32_t {
        return TranslatePlotStatus(
            ImageServices::Gen_PlotImage(target, buffer, word3, word4, word5, word6, word7, word8, word9));
    });
}

int32_t kroPlot(uintptr_t target, uintptr_t buffer, uintptr_t word3, uintptr_t word4, uintptr_t word5,
                uintptr_t word6, uintptr_t word7, uintptr_t word8)
{
    return kroPlot2(target, buffer, word3, word4, word5, word6, word7, word8, 0);
}

int32_t kroPlotDC2(uintptr_t target, uintptr_t buffer, uintptr_t word3, uintptr_t word4, uintptr_t word5,
                   uintptr_t word6, uintptr_t word7, uintptr_t word8, uintptr_t word9)
{
    return AdmittedExport([&]() -> int32_t {
        return TranslatePlotStatus(ImageServices::Gen_PlotImageToDC(target, buffer, word3, word4, word5,
                                                                    word6, word7, word8, word9));
    });
}

int32_t kroPlotDC(uintptr_t target, uintptr_t buffer, uintptr_t word3, uintptr_t word4, uintptr_t word5,
                  uintptr_t word6, uintptr_t word7, uintptr_t word8)
{
    return kroPlotDC2(target, buffer, word3, word4, word5, word6, word7, word8, 0);
}

int32_t zkvorauReconstructImageAndMarkAsExternal(KroSessionId session, void* image, uint32_t height,
                                                 uint32_t width, void** pixels, uint32_t* rowPixels)
{
    if (AnyNull(image, pixels, rowPixels))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(session, Access::Read, [&](VORAAcqUnit& unit, Status& status) {
        ImageShape shape = ReadBufferShape(unit, status);
        shape.width = width != 0 ? width : shape.width;
        shape.height = height != 0 ? height : shape.height;
        const Reconstruction rebuilt = ReconstructLibraryImage(unit, image, shape, status);
        *pixels = rebuilt.pixels;
        *rowPixels = rebuilt.rowPixels;
    });
}

int32_t zkvorauLoadLightingLimits(KroSessionId session, const KroLightRecord* record)
{
    static_assert(offsetof(KroLightRecord, algorithm) == offsetof(LightRecord, algorithm));
    if (!record)
        return KRO_ERR_INVALID_ARGUMENT;
    const auto load = [&](VORAAcqUnit& unit, Status& status) {
        Status absent = KRO_SUCCESS;
        const auto capabilities =
            unit.GetBoard().GetAttributeValue<uint32_t>(KRO_ATTR_LIGHTING_CAPABILITIES, absent);
        auto* const camera = dynamic_cast<VORAAcqUnitMorvale*>(&unit);
        if (!camera || (capabilities & KRO_LIGHTING_CAP_HEAD) == 0)
            return SetError(status, KRO_ERR_NOT_SUPPORTED);
        camera->LoadLightingLimits(std::bit_cast<LightRecord>(*record), status);
    };
    return WithAcqUnit(session, Access::Write, load, {.unknownId = KRO_ERR_NOT_SUPPORTED});
}
