/*
 * Checks that the taps tile the image as strips, bands or quadrants, then places each active tap's
 * pixels in the output. Offsets are derived from the tap rectangles, so those must be final before
 * CalcQuadRects runs.
 */
#include "User/TapDemystify/TiledLayouts.h"

#include <algorithm>

namespace zkvora {

void TapDemystifyLeftRight::PrepareLayout(Status& status)
{
    const uint32_t count = Geometry().numTaps;
    for (uint32_t tap = 0; tap < count; ++tap)
        RequirePlacement(tap, {.column = tap}, status);
    RequireFramesFromTaps(2, kMaxTaps, status);
    RequireSyncArea(count, 1, status);
}

void TapDemystifyLeftRight::CalcQuadRects()
{
    uint32_t bytesBefore = 0;
    // Each strip starts where the previous ones end. With widths 100 and 60, a scale of 2 and 3
    // bytes per pixel, the second starts at byte 150.
    for (QuadData& quad : MakeQuadPerActiveTap()) {
        quad.xByteOffset = bytesBefore;
        bytesBefore += quad.rect.width / Geometry().hScale * Geometry().bytesPerPixel;
    }
}

void TapDemystifyTopBottom::PrepareLayout(Status& status)
{
    const uint32_t count = Geometry().numTaps;
    for (uint32_t tap = 0; tap < count; ++tap)
        RequirePlacement(tap, {.row = tap}, status);
    RequireFramesFromTaps(2, kMaxTaps, status);
    RequireAreaScan(status);
    RequireSyncArea(1, count, status);
}

void TapDemystifyTopBottom::CalcQuadRects()
{
    const std::span<QuadData> quads = MakeQuadPerActiveTap();
    uint32_t linesAbove = 0;
    for (size_t place = 0; place < quads.size(); ++place) {
        QuadData& quad = quads[Geometry().invert ? quads.size() - 1 - place : place];
        quad.yLineOffset = linesAbove;
        linesAbove += quad.rect.height / Geometry().vScale;
    }
}

void TapDemystifyFourQuadrant::PrepareLayout(Status& status)
{
    constexpr uint32_t kQuadrants = 4;
    for (uint32_t tap = 0; tap < kQuadrants; ++tap)
        RequirePlacement(tap, {.column = tap % 2, .row = tap / 2}, status);
    RequireFramesFromTaps(kQuadrants, kQuadrants, status);
    RequireAreaScan(status);
    RequireSyncArea(2, 2, status);
}

void TapDemystifyFourQuadrant::CalcQuadRects()
{
    constexpr uint32_t invertTaps[] = {2, 3, 0, 1};
    const TapGeometry& geometry = Geometry();
    const auto tapAt = [&](uint32_t position) { return geometry.invert ? invertTaps[position] : position; };
    const auto rectAt = [&](uint32_t position) { return geometry.taps[tapAt(position)].tapRect; };
    // Taking the larger width of the left column keeps its size right even if one of its two tiles
    // has no width; the upper row's height works likewise.
    const uint32_t leftBytes =
        std::max(rectAt(0).width, rectAt(2).width) / geometry.hScale * geometry.bytesPerPixel;
    const uint32_t upperLines = std::max(rectAt(0).height, rectAt(1).height) / geometry.vScale;

    for (QuadData& quad : MakeQuadPerActiveTap()) {
        // Inverting swaps the two rows, so the table also leads from a tap to its position.
        const uint32_t position = tapAt(quad.tapIndex);
        // Odd positions lie on the right and positions 2 and 3 below, so inverted tap 1 takes
        // position 3 and gets both offsets.
        quad.xByteOffset = position % 2 * leftBytes;
        quad.yLineOffset = position / 2 * upperLines;
    }
}

} // namespace zkvora
