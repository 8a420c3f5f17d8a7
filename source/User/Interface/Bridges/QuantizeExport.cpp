// Reduces a colour image to a palette. A key is a colour of five bits a channel, red in the highest.

#include "User/Interface/ExportFrame.h"

#include <zkvora/host.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

using namespace zkvora;

namespace {

using Key = uint16_t;

constexpr size_t kNumKeys = 1 << 15;
constexpr size_t kPaletteSize = 256;

constexpr Key DecimateColor(uint32_t pixel)
{
    return static_cast<Key>(((pixel >> 9) & 0x7C00) | ((pixel >> 6) & 0x3E0) | ((pixel >> 3) & 0x1F));
}

constexpr uint32_t UndecimateColor(uint32_t key)
{
    return ((key << 3) & 0xF8) | ((key << 6) & 0xF800) | ((key << 9) & 0xF80000);
}

int SquaredDistance(Key a, Key b)
{
    int sum = 0;
    for (const int shift : {0, 5, 10}) {
        const int difference = ((a >> shift) & 0x1F) - ((b >> shift) & 0x1F);
        sum += difference * difference;
    }
    return sum;
}

struct ColorImage {
    const uint32_t* pixels;
    size_t width, height, rowPixels;

    template <class Visit>
    void ForEachKey(Visit visit) const
    {
        for (size_t y = 0; y < height; ++y) {
            for (const uint32_t pixel : std::span(pixels + y * rowPixels, width))
                visit(DecimateColor(pixel));
        }
    }
};

// Among equally frequent keys the lower comes first, so that the palette is the same on every build.
std::vector<Key> MostFrequentKeys(const std::vector<uint32_t>& counts)
{
    std::vector<Key> keys(kNumKeys);
    std::iota(keys.begin(), keys.end(), Key{0});
    std::partial_sort(keys.begin(), keys.begin() + kPaletteSize, keys.end(),
                      [&](Key a, Key b) { return counts[a] != counts[b] ? counts[a] > counts[b] : a < b; });
    keys.resize(kPaletteSize);
    return keys;
}

std::vector<uint8_t> MapToNearest(const std::vector<uint32_t>& counts, const std::vector<Key>& palette)
{
    std::vector<uint8_t> indexOf(kNumKeys);
    for (Key key = 0; key < kNumKeys; ++key) {
        if (counts[key] == 0)
            continue;
        const auto nearest =
            std::ranges::min_element(palette, {}, [key](Key entry) { return SquaredDistance(key, entry); });
        indexOf[key] = static_cast<uint8_t>(nearest - palette.begin());
    }
    return indexOf;
}

} // namespace

int32_t kroQuantize_FD(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t rowPixels,
                       uint32_t palette[256], uint8_t* indices)
{
    if (AnyNull(pixels, palette, indices))
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status&) {
        const ColorImage image{pixels, width, height, rowPixels};
        std::vector<uint32_t> counts(kNumKeys);
        image.ForEachKey([&](Key key) { ++counts[key]; });

        const std::vector<Key> keys = MostFrequentKeys(counts);
        const std::vector<uint8_t> indexOf = MapToNearest(counts, keys);
        image.ForEachKey([&](Key key) { *indices++ = indexOf[key]; });
        std::ranges::transform(keys, palette, UndecimateColor);
    });
}
