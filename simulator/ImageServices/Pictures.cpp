// Saving and showing buffers.

#include "Platform/FileSystem.h"
#include "Platform/ImageServicesLibrary.h"
#include "PlatformHost/Paths.h"

#include <zkvora/status.h>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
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

void Append(void* encoded, void* data, int size)
{
    static_cast<std::string*>(encoded)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

/// Whether this process may write a file at the path: replace a regular file there, or the one that a link
/// there names, or make one where there is none, in a folder that takes a new file beside it. A write that
/// fails there failed for want of room.
bool MayWriteAt(const char* fileName)
{
    const std::optional<std::string> path = zkvora::host::HostPath(fileName);
    if (!path)
        return false;
    struct stat info {};
    std::array<char, PATH_MAX> resolved{};
    std::string target = *path;
    if (stat(path->c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode) || access(path->c_str(), W_OK) != 0 ||
            !realpath(path->c_str(), resolved.data()))
            return false;
        target = resolved.data();
    } else if (errno != ENOENT) {
        return false;
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}

// Made in memory, then written as the driver writes its own files, whole or not at all: the earlier picture
// stays until the new one has reached the disk, and a pipe or a device in its place is refused at once.
int32_t Write(const char* fileName, const Picture& p, bool png)
{
    std::string encoded;
    const bool made =
        png ? stbi_write_png_to_func(Append, &encoded, p.width, p.height, p.channels, p.bytes.data(), 0)
            : stbi_write_bmp_to_func(Append, &encoded, p.width, p.height, p.channels, p.bytes.data());
    if (!made)
        return KRO_ERR_FILE_WRITE;
    if (fileReplace(fileName, encoded))
        return KRO_SUCCESS;
    return MayWriteAt(fileName) ? KRO_ERR_FILE_WRITE : KRO_ERR_FILE_ACCESS;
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
    return zkvora::host::HostPath(fileName) ? Write(fileName, picture, png) : KRO_ERR_FILE_ACCESS;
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
