#pragma once

#include <cstdint>
#include <span>

namespace zkvora::sim {

/// The grey level that each of the chart's reflectances gives under the current exposure.
struct ToneCurve {
    double gain = 1;
    double blackLevel = 0;

    uint8_t operator()(int reflectance) const;
};

/// Paints one line of the test chart, stretched to `line.size()` by `height` pixels: a grey scale, a target,
/// bars, a checkerboard, the product's name, and a mark that moves on with each frame.
void PaintChartLine(std::span<uint8_t> line, uint32_t y, uint32_t height, uint64_t frame,
                    const ToneCurve& tone);

} // namespace zkvora::sim
