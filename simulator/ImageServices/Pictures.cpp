// Saving and showing buffers.

#include "Platform/ImageServicesLibrary.h"
#include "PlatformHost/Paths.h"

#include <zkvora/status.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace zkmrwsvc {
namespace {

// The encoder counts its bytes in an int.
constexpr uint64_t kMaxPixels = 1 << 26;

struct Picture {
    int width, height, channels;
    std::vector<uint8_t> bytes;
};

template <class Pixel>
Pixel PixelAt(const void* buffer, size_t index)
{
    Pixel pixel;
    std::memcpy(&pixel, static_cast<const uint8_t*>(buffer) + index * sizeof pixel, sizeof pixel);
    return pixel;
}

std::vector<uint8_t> ToEightBits(const void* buffer, uint32_t bits, size_t count)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        if (bits <= 8) {
            bytes.push_back(PixelAt<uint8_t>(buffer, i));
        } else if (bits <= 16) {
            bytes.push_back(static_cast<uint8_t>(std::min(PixelAt<uint16_t>(buffer, i) >> (bits - 8), 255)));
        } else {
            for (const int shift : {16, 8, 0})
                bytes.push_back(static_cast<uint8_t>(PixelAt<uint32_t>(buffer, i) >> shift));
        }
    }
    return bytes;
}

void Append(void* file, void* data, int size)
{
    std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(file));
}

// Through a stream of our own, because the encoder does not notice a write that fails.
int32_t Write(const std::string& path, const Picture& p, bool png)
{
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    if (!file)
        return KRO_ERR_FILE_ACCESS;
    const bool encoded =
        png ? stbi_write_png_to_func(Append, file, p.width, p.height, p.channels, p.bytes.data(), 0)
            : stbi_write_bmp_to_func(Append, file, p.width, p.height, p.channels, p.bytes.data());
    const bool written = encoded && !std::ferror(file);
    return std::fclose(file) == 0 && written ? KRO_SUCCESS : KRO_ERR_FILE_WRITE;
}

bool HasExtension(const char* fileName, const char* extension)
{
    const char* const dot = std::strrchr(fileName, '.');
    return dot && strcasecmp(dot, extension) == 0;
}

} // namespace

int32_t Gen_SaveBuffer(const char* fileName, const void* buffer, uint32_t bitsPerPixel, uint32_t,
                       uint32_t rowPixels, uint32_t height)
try {
    const bool png = HasExtension(fileName, ".png");
    const uint64_t count = uint64_t{rowPixels} * height;
    if (count == 0)
        return KRO_ERR_EMPTY_IMAGE;
    const bool knownDepth = (bitsPerPixel >= 1 && bitsPerPixel <= 16) || bitsPerPixel == 32;
    if (!knownDepth || count > kMaxPixels || !(png || HasExtension(fileName, ".bmp")))
        return KRO_ERR_NOT_SUPPORTED;

    const Picture picture{static_cast<int>(rowPixels), static_cast<int>(height), bitsPerPixel == 32 ? 3 : 1,
                          ToEightBits(buffer, bitsPerPixel, static_cast<size_t>(count))};
    const std::optional<std::string> path = zkvora::host::HostPath(fileName);
    return path ? Write(*path, picture, png) : KRO_ERR_FILE_ACCESS;
} catch (const std::bad_alloc&) {
    return KRO_ERR_OUT_OF_MEMORY;
}

// There is no display, so no target is a valid one.
int32_t Gen_PlotImage(Word, Word buffer, Word, Word, Word, Word, Word, Word, Word)
{
    return buffer ? KRO_ERR_SERVICES_BAD_TARGET : KRO_ERR_SERVICES_BAD_IMAGE;
}

int32_t Gen_PlotImageToDC(Word target, Word buffer, Word, Word, Word, Word, Word, Word, Word)
{
    return Gen_PlotImage(target, buffer, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace zkmrwsvc
