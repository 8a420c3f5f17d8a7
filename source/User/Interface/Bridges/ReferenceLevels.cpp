/*
 * Measures the brightness levels that bound the darkest and brightest hundredth of an image. The
 * format is checked first, since the later steps rely on its bit depth and on a stride that is not
 * 0. The pixels are then counted into one histogram bin per brightness, the counts are summed in
 * place, and both levels are read from the same sums.
 */
#include "User/Interface/Bridges/ReferenceLevels.h"

#include "Shared/SaturatingCast.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace zkvora {
namespace {

constexpr uint32_t kMaxBitsPerComponent = 16;
constexpr double kBlackShare = 0.01;
constexpr double kWhiteShare = 0.99;

/// How many components lie between two samples; 0 for a format that has no brightness that we know.
uint64_t StrideOf(const PixelFormat& format)
{
    const uint64_t pixel = uint64_t{format.components} + format.phantomComponents;
    if (format.components == 0 || format.bitsPerComponent == 0)
        return 0;
    // A blue, green, red pixel needs three components to weigh; a fourth, real or phantom, only
    // widens the stride to 4.
    if (format.colorRep == PixelFormat::kColorRepBgr)
        return pixel >= 3 ? pixel : 0;
    if (format.colorRep == PixelFormat::kColorRepLuminanceFirst)
        return pixel;
    return format.components == 1 ? 1 : 0;
}

template <class Component>
uint32_t BrightnessOf(const uint8_t* pixel, bool color)
{
    Component bgr[3] = {};
    // Copied rather than cast, because the bytes need not be aligned for a 16-bit component.
    std::memcpy(bgr, pixel, color ? sizeof bgr : sizeof bgr[0]);
    return color ? SaturatingCast<uint32_t>(0.299 * bgr[2] + 0.587 * bgr[1] + 0.114 * bgr[0] + 0.5) : bgr[0];
}

template <class Component>
std::vector<uint32_t> BuildHistogram(std::span<const uint8_t> image, const PixelFormat& format)
{
    // The caller has limited the depth to 1 to 16 bits, so the shift is defined; 10 bits give a
    // last bin of 1023.
    const uint32_t lastBin = (1u << format.bitsPerComponent) - 1;
    const bool color = format.colorRep == PixelFormat::kColorRepBgr;
    const uint64_t step = StrideOf(format) * sizeof(Component);
    std::vector<uint32_t> histogram(lastBin + 1);
    // A step of 0 would never end, which the caller rules out. A partial pixel at the end is left
    // out, and a sample above the nominal depth counts in the last bin.
    for (uint64_t offset = 0; offset + step <= image.size(); offset += step)
        ++histogram[std::min(BrightnessOf<Component>(image.data() + offset, color), lastBin)];
    return histogram;
}

// Interpolates within the bin where the sum reaches the share. With sums {0, 100, 100, 200} and a
// share of 0.99, 198 is wanted: bin 3 is found, bin 2 holds 100, the level is 2 + 98 / 100 = 2.98,
// and 2.98 / 4 gives 0.745.
double LevelBelow(double share, const std::vector<uint32_t>& cumulative)
{
    const double wanted = share * cumulative.back();
    const auto bin = std::ranges::lower_bound(cumulative, SaturatingCast<uint32_t>(wanted));
    // Bin 0 has no predecessor to interpolate from. An empty image ends here too, as its sums are
    // all 0.
    if (bin == cumulative.begin())
        return 0.0;
    const auto below = std::prev(bin);
    const double level =
        static_cast<double>(below - cumulative.begin()) + (wanted - *below) / (*bin - *below);
    return level / static_cast<double>(cumulative.size());
}

} // namespace

ReferenceLevels MeasureReferenceLevels(std::span<const uint8_t> image, const PixelFormat& format,
                                       Status& status)
{
    if (format.bitsPerComponent > kMaxBitsPerComponent)
        SetError(status, KRO_ERR_INVALID_BITS_PER_COMPONENT);
    if (StrideOf(format) == 0)
        SetError(status, KRO_ERR_NOT_SUPPORTED);
    // An error that the status brought in also stops the measurement here.
    if (IsError(status))
        return {};

    std::vector<uint32_t> counts = format.bitsPerComponent <= 8 ? BuildHistogram<uint8_t>(image, format)
                                                                : BuildHistogram<uint16_t>(image, format);
    std::partial_sum(counts.begin(), counts.end(), counts.begin());
    return {LevelBelow(kBlackShare, counts), LevelBelow(kWhiteShare, counts)};
}

} // namespace zkvora
