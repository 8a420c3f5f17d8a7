/*
 * Renders a captured frame into memory, line by line and for any range of lines, so a caller can
 * write it in pieces. Each line comes from the ramp table or is painted as a chart into a scratch
 * buffer. It is then copied as it is or converted pixel by pixel. Only the frame's own values are
 * used, so no camera state is touched.
 */
#include "Camera/Frame.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace zkvora::sim {
namespace {

constexpr uint32_t kWidestSensor = 1280;
constexpr uint32_t kGreyLevels = 256;

/// Every line of the ramp is a slice of this, so a frame costs one copy.
constexpr auto kRamp = [] {
    // The extra 256 entries leave room for the start offset: 1280 pixels from offset 255 end at
    // entry 1535 of 1536.
    std::array<uint8_t, kGreyLevels + kWidestSensor> ramp{};
    for (uint32_t x = 0; x < ramp.size(); ++x)
        ramp[x] = RampPixel(x, 0, 0);
    return ramp;
}();

using LineBuffer = std::array<uint8_t, kWidestSensor>;

std::span<const uint8_t> SceneLine(const Frame& frame, uint32_t y, LineBuffer& scratch)
{
    const SensorArea& area = frame.area;
    if (frame.scene == Scene::Ramp)
        return std::span(kRamp).subspan(RampPixel(0, y, static_cast<uint32_t>(frame.number)), area.width);

    const uint32_t sensorLine = area.binned ? 2 * y : y + (area.height - area.lines) / 2;
    const std::span<uint8_t> line = std::span(scratch).first(area.width);
    PaintChartLine(line, sensorLine, area.height, frame.number, frame.tone);
    return line;
}

/// For what a plain copy cannot do: wide pixels, a look-up table, a window that leaves the active area.
void ConvertLine(const Frame& frame, std::span<const uint8_t> pixels, std::span<uint8_t> out)
{
    const uint32_t size = frame.window.bytesPerPixel;
    // Grey goes into the least significant byte of each pixel, which comes last on a big-endian
    // host; the other bytes stay 0.
    const uint32_t lowByte = std::endian::native == std::endian::big ? size - 1 : 0;
    std::ranges::fill(out, 0);
    int64_t x = frame.window.left;
    for (std::size_t position = lowByte; position < out.size(); position += size, ++x) {
        if (x >= 0 && x < std::ssize(pixels))
            out[position] = frame.lut(pixels[static_cast<std::size_t>(x)]);
    }
}

} // namespace

uint8_t LookUpTable::operator()(uint8_t pixel) const
{
    // Both limits are inclusive and inversion comes last: with limits 100 and 200, 150 becomes
    // 255, or 0 when inverted.
    if (binarize)
        pixel = pixel >= lower && pixel <= upper ? UINT8_MAX : 0;
    return invert ? static_cast<uint8_t>(~pixel) : pixel;
}

void Frame::WriteLines(std::span<uint8_t> memory, uint32_t first, uint32_t end) const
{
    const auto lineBytes = static_cast<std::size_t>(window.lineBytes);
    const bool plainCopy = window.bytesPerPixel == 1 && lut.IsIdentity() && window.left >= 0 &&
                           static_cast<uint64_t>(window.left) + window.lineBytes <= area.width;
    LineBuffer scratch;
    for (uint32_t line = first; line < end; ++line) {
        const std::span<uint8_t> out =
            memory.subspan(static_cast<std::size_t>(line * window.stride), lineBytes);
        const int64_t y = window.top + line;
        // Lines outside the active area become 0 without passing through the look-up table.
        if (y < 0 || y >= area.lines)
            std::ranges::fill(out, 0);
        else if (const auto pixels = SceneLine(*this, static_cast<uint32_t>(y), scratch); plainCopy)
            std::memcpy(out.data(), pixels.data() + window.left, lineBytes);
        else
            ConvertLine(*this, pixels, out);
    }
}

} // namespace zkvora::sim
