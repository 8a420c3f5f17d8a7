#pragma once

#include "Camera/TestChart.h"
#include "Simulator/Control.h"

#include <span>

namespace zkvora::sim {

struct SensorArea {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t lines = 0; ///< Delivered: a band around the middle, or with binning the sums of two.
    bool binned = false;
};

/// The pixels that are cut from the active area, and how they lie in memory.
struct Window {
    int64_t left = 0;
    int64_t top = 0;
    uint32_t bytesPerPixel = 1;
    uint64_t lineBytes = 0;
    uint64_t stride = 1;
    uint32_t lines = 0;

    /// Without the gap after the last line, which can lie beyond the caller's buffer.
    uint32_t SpanInMemory() const
    {
        return lines == 0 ? 0 : static_cast<uint32_t>((lines - 1) * stride + lineBytes);
    }
};

struct LookUpTable {
    bool binarize = false;
    bool invert = false;
    uint32_t lower = 0;
    uint32_t upper = 0;

    bool IsIdentity() const { return !binarize && !invert; }
    uint8_t operator()(uint8_t pixel) const;
};

/// One exposure. It is a plain value that refers to nothing in the camera.
struct Frame {
    uint64_t number = 0;
    Scene scene = Scene::Chart;
    SensorArea area;
    Window window;
    ToneCurve tone;
    LookUpTable lut;

    /// Writes the window's lines from `first` up to `end` into the frame's memory, and leaves the gaps alone.
    void WriteLines(std::span<uint8_t> memory, uint32_t first, uint32_t end) const;
};

} // namespace zkvora::sim
