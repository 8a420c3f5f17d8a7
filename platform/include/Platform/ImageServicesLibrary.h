// The image-services library. The module never links against it: it loads the library at run time and finds
// these functions by name. Results are statuses in the module's code space, and types are KRO_IMAGE_ values.
#pragma once

#include "Platform/HostRuntime.h"

#include <cstdint>

namespace zkmrwsvc {

inline constexpr char kLibraryName[] = "zkmrwsvc";

/// The start of every library image, which callers may read. A copy of it can stand for an image that has
/// been disposed of when that is unmarked.
struct MerrowImage {
    uint32_t type = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t lineWidth = 0; ///< pixels from one row to the next
    uint32_t border = 0;    ///< spare pixels on every side
    const char* name = nullptr;
    uint32_t reserved[15] = {};
};

/// An image as the graphical environment passes it.
struct HostImage {
    tHostHandle name = nullptr;
    void* image = nullptr;
};

struct [[gnu::packed]] HostError {
    uint8_t failed = 0;
    int32_t code = 0;
    tHostHandle source = nullptr;
};

static_assert(sizeof(void*) != 4 || (sizeof(MerrowImage) == 84 && sizeof(HostError) == 9));

// The mode flags of a reconstruction.
inline constexpr uint32_t kModeLowMemory = 1;
inline constexpr uint32_t kModeContiguous = 2;

inline constexpr int32_t kKeepBorder = -1;

/// Asks for the DSP's copy of an image; `*buffer` becomes null when there is none any more.
using BufferCallback = void (*)(void* context, void** buffer);

/// An argument whose meaning is the library's business. It may carry an address.
using Word = uintptr_t;

extern "C" {

int32_t FD_FDDTToGRImage(const HostImage* host, void** image);
int32_t FD_ImageToFDDT(const HostImage* source, HostImage* destination);
int32_t FD_DisposeString(tHostHandle text);

// These three report through the error record.
int32_t FD_GetImagePixelPtr(const HostImage* host, void** pixel, uint32_t x, uint32_t y, uint32_t access,
                            int32_t* border, uint32_t* rowPixels, uint32_t* pixelBytes, uint32_t* size,
                            HostError* error);
int32_t FD_ReconstructImage(const HostImage* host, uint32_t type, uint32_t width, uint32_t height,
                            int32_t border, uint32_t options, HostError* error);
int32_t FD_ImageBitDepth2(const HostImage* host, uint32_t set, uint32_t* bits, HostError* error);

// Marked pixels stay where they are until they are unmarked by the address that the marking gave.
int32_t Gen_MarkExternalBuffer(const HostImage* host, uint32_t mark, void** address);
int32_t Gen_ReconstructImageAndMarkAsExternal(const HostImage* host, uint32_t type, uint32_t width,
                                              uint32_t height, int32_t border, uint32_t options,
                                              uint32_t bits, void** address, uint32_t* rowPixels);
int32_t Gen_ReconstructImageAndMarkAsExternal2(const HostImage* host, uint32_t type, uint32_t width,
                                               uint32_t height, int32_t border, uint32_t options,
                                               uint32_t bits, uint32_t mode, void** address,
                                               uint32_t* rowPixels);
int32_t Gen_ReconstructImageAndMarkAsExternal2Xebo(void* image, uint32_t type, uint32_t width,
                                                   uint32_t height, int32_t border, uint32_t options,
                                                   uint32_t bits, uint32_t mode, void** address,
                                                   uint32_t* rowPixels);

/// Non-zero for a live image. Any pointer may be asked about.
int32_t IsImage(void* image);
int32_t GetImagePixel(void* image, uint32_t x, uint32_t y, void** pixel);
int32_t LockImage(void** images, uint32_t* flags, uint32_t count);
int32_t UnlockImage(void** images, uint32_t* flags, uint32_t count);
int32_t ResizeAndCastImage(void* image, uint32_t width, uint32_t height, uint32_t type);
int32_t SetBitDepth(void* image, uint32_t bits);

int32_t Gen_BayerColorDecode(void* destination, const void* source, Word height, Word width,
                             Word destinationRowPixels, Word sourceRowPixels, const uint32_t* red,
                             const uint32_t* green, const uint32_t* blue, uint8_t pattern, Word bits,
                             Word reserved);
int32_t Gen_CalculateBayerColorLUT(uint32_t* red, uint32_t* green, uint32_t* blue, Word bits, double redGain,
                                   double greenGain, double blueGain);
int32_t Gen_SaveBuffer(const char* fileName, const void* buffer, uint32_t bitsPerPixel, uint32_t type,
                       uint32_t rowPixels, uint32_t height);
int32_t Gen_PlotImageToDC(Word target, Word buffer, Word, Word, Word, Word, Word, Word, Word);
int32_t Gen_PlotImage(Word target, Word buffer, Word, Word, Word, Word, Word, Word, Word);

// These tie an image to its copy in the DSP's memory.
int32_t Gen_CreateExternalCoprocessingBuffer(void* image, void** buffer, void** pointer,
                                             uint32_t* dspAddress);
int32_t Gen_DeleteExternalCoprocessingBuffer(void* buffer);
int32_t Gen_SetExternalCoprocessingBuffer(BufferCallback callback, void* context, void* image);
int32_t Gen_ClearExternalCoprocessingBuffer(void* image);
int32_t Gen_InvalidateImage(void* image);
}

} // namespace zkmrwsvc
