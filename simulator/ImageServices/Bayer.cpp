// Bilinear decoding of a colour mosaic.

#include "Platform/ImageServicesLibrary.h"

#include <zkvora/zkvora.h>

#include <algorithm>
#include <array>

namespace zkmrwsvc {
namespace {

enum Channel { Red, Green, Blue };

constexpr bool IsUsableDepth(Word bits)
{
    return bits >= 8 && bits <= 16;
}

struct Mosaic {
    const void* samples;
    size_t width, height, rowPixels;
    uint8_t pattern; ///< bit 0 is the column of the red pixels, and bit 1 their row
    Word bits;

    Channel ChannelAt(size_t x, size_t y) const
    {
        return static_cast<Channel>(((x ^ pattern) & 1) + ((y ^ (pattern >> 1)) & 1));
    }

    uint32_t SampleAt(size_t x, size_t y) const
    {
        const size_t index = y * rowPixels + x;
        if (bits == 8)
            return static_cast<const uint8_t*>(samples)[index];
        return std::min<uint32_t>(static_cast<const uint16_t*>(samples)[index], (1u << bits) - 1);
    }

    /// The pixel's own sample, and for the other two channels the mean of its neighbours.
    std::array<uint32_t, 3> ColorAt(size_t x, size_t y) const
    {
        std::array<uint32_t, 3> sums{}, counts{};
        for (size_t row = y == 0 ? 0 : y - 1; row <= std::min(y + 1, height - 1); ++row) {
            for (size_t column = x == 0 ? 0 : x - 1; column <= std::min(x + 1, width - 1); ++column) {
                sums[ChannelAt(column, row)] += SampleAt(column, row);
                ++counts[ChannelAt(column, row)];
            }
        }
        for (const Channel channel : {Red, Green, Blue})
            sums[channel] = channel == ChannelAt(x, y) ? SampleAt(x, y) : sums[channel] / counts[channel];
        return sums;
    }
};

void FillTable(uint32_t* table, Word bits, double gain, uint32_t shift)
{
    const uint32_t top = (1u << bits) - 1;
    for (uint32_t sample = 0; sample <= top; ++sample)
        table[sample] = static_cast<uint32_t>(std::min(255.0, sample * gain * 255 / top + 0.5)) << shift;
}

} // namespace

int32_t Gen_CalculateBayerColorLUT(uint32_t* red, uint32_t* green, uint32_t* blue, Word bits, double redGain,
                                   double greenGain, double blueGain)
{
    if (!red || !green || !blue || !IsUsableDepth(bits) || !(redGain >= 0 && greenGain >= 0 && blueGain >= 0))
        return KRO_ERR_INVALID_ARGUMENT;
    FillTable(red, bits, redGain, 16);
    FillTable(green, bits, greenGain, 8);
    FillTable(blue, bits, blueGain, 0);
    return KRO_SUCCESS;
}

int32_t Gen_BayerColorDecode(void* destination, const void* source, Word height, Word width,
                             Word destinationRowPixels, Word sourceRowPixels, const uint32_t* red,
                             const uint32_t* green, const uint32_t* blue, uint8_t pattern, Word bits, Word)
{
    if (!destination || !source || !red || !green || !blue || !IsUsableDepth(bits) ||
        pattern > KRO_BAYER_BGGR)
        return KRO_ERR_INVALID_ARGUMENT;
    if (width < 2 || height < 2 || std::min(destinationRowPixels, sourceRowPixels) < width)
        return KRO_ERR_INVALID_ARGUMENT;

    const Mosaic mosaic{source, width, height, sourceRowPixels, pattern, bits};
    for (size_t y = 0; y < height; ++y) {
        uint32_t* const row = static_cast<uint32_t*>(destination) + y * destinationRowPixels;
        for (size_t x = 0; x < width; ++x) {
            const auto color = mosaic.ColorAt(x, y);
            row[x] = red[color[Red]] | green[color[Green]] | blue[color[Blue]];
        }
    }
    return KRO_SUCCESS;
}

} // namespace zkmrwsvc
