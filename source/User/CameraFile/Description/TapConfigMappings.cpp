#include "User/CameraFile/Description/TapConfigMappings.h"

#include "User/CameraFile/Description/SettingCodes.h"

#include <algorithm>
#include <initializer_list>

namespace zkvora::TapConfigMappings {

namespace {

using enum TapPosition;
using enum TapDirection;

struct Tap {
    TapPosition position;
    TapDirection start;
};

struct Mapping {
    TapLayout key;
    ThirdGenTapData value;
};

using Taps = std::initializer_list<Tap>;
using BitDepths = std::initializer_list<uint32_t>;

constexpr CameraZones kOneTap{1, 1, 1, 1, 1, XExtractorCode::kLeft, YExtractorCode::kTop};
constexpr CameraZones kTwoXZones{2, 2, 1, 1, 1, XExtractorCode::kLeft, YExtractorCode::kTop};
constexpr CameraZones kTwoXZonesFromLineEnds{2, 2, 1, 1, 1, XExtractorCode::kLineEnds, YExtractorCode::kTop};
constexpr CameraZones kTwoTapsPerXZone{2, 1, 2, 1, 1, XExtractorCode::kLeft, YExtractorCode::kTop};
constexpr CameraZones kTwoYZones{2, 1, 1, 2, 1, XExtractorCode::kLeft, YExtractorCode::kTop};
constexpr CameraZones kTwoTapsPerYZone{2, 1, 1, 1, 2, XExtractorCode::kLeft, YExtractorCode::kTop};

/// Fills the table at compile time, one row for each bit depth of a layout.
struct Table {
    std::array<Mapping, 54> rows{};
    size_t size = 0;

    constexpr void Add(Taps taps, BitDepths bitDepths, const CameraZones& zones)
    {
        for (const uint32_t bitsPerPixel : bitDepths) {
            // Two taps that share a Y zone deliver the two fields of an interlaced image.
            TapLayout key{.bitsPerPixel = bitsPerPixel, .interlaced = zones.tapsPerYZone > 1};
            for (const Tap& tap : taps) {
                key.positions[key.numTaps] = tap.position;
                key.starts[key.numTaps++] = tap.start;
            }
            rows[size++] = {key, {BoardTaps(key, zones), zones}};
        }
    }

    // The board's front end joins the taps of one line, which leaves a single tap for its tap logic.
    static constexpr TapLayout BoardTaps(const TapLayout& camera, const CameraZones& zones)
    {
        if (zones.numXZones * zones.tapsPerXZone == 1)
            return camera;
        return {1, camera.bitsPerPixel, camera.interlaced, {Normal}, {camera.starts[0]}};
    }
};

constexpr Table BuildTable()
{
    const BitDepths twoTapDepths = {8, 10, 12};
    Table table;
    table.Add({{Normal, LeftTop}}, {8, 10, 12, 14, 16}, kOneTap);
    table.Add({{Normal, LeftBottom}}, {8, 10, 12, 14, 16}, kOneTap);
    table.Add({{Normal, LeftTop}}, {32}, kOneTap);
    table.Add({{Normal, LeftBottom}}, {32}, kOneTap);
    table.Add({{HalfLeft, LeftTop}, {HalfRight, LeftTop}}, twoTapDepths, kTwoXZones);
    table.Add({{HalfLeft, LeftBottom}, {HalfRight, LeftBottom}}, twoTapDepths, kTwoXZones);
    table.Add({{HalfLeft, LeftTop}, {HalfRight, RightTop}}, twoTapDepths, kTwoXZonesFromLineEnds);
    table.Add({{HalfLeft, LeftBottom}, {HalfRight, RightBottom}}, twoTapDepths, kTwoXZonesFromLineEnds);
    table.Add({{Normal, LeftTop}, {Normal, LeftTop}}, twoTapDepths, kTwoTapsPerXZone);
    table.Add({{Normal, LeftBottom}, {Normal, LeftBottom}}, twoTapDepths, kTwoTapsPerXZone);
    table.Add({{Adjacent, LeftTop}, {Adjacent, LeftTop}}, twoTapDepths, kTwoTapsPerXZone);
    table.Add({{Adjacent, LeftBottom}, {Adjacent, LeftBottom}}, twoTapDepths, kTwoTapsPerXZone);
    table.Add({{HalfTop, LeftTop}, {HalfBottom, LeftTop}}, twoTapDepths, kTwoYZones);
    table.Add({{HalfTop, LeftBottom}, {HalfBottom, LeftBottom}}, twoTapDepths, kTwoYZones);
    table.Add({{HalfTop, LeftTop}, {HalfBottom, LeftBottom}}, twoTapDepths, kTwoYZones);
    table.Add({{HalfTop, LeftBottom}, {HalfBottom, LeftTop}}, twoTapDepths, kTwoYZones);
    table.Add({{Normal, LeftTop}, {Normal, LeftTop}}, twoTapDepths, kTwoTapsPerYZone);
    table.Add({{Normal, LeftBottom}, {Normal, LeftBottom}}, twoTapDepths, kTwoTapsPerYZone);
    return table;
}

constexpr Table tapConfigMappings = BuildTable();
static_assert(tapConfigMappings.size == tapConfigMappings.rows.size());

bool IsSameLayout(const TapLayout& a, const TapLayout& b)
{
    const bool sameDepth = a.bitsPerPixelAbsent || b.bitsPerPixelAbsent || a.bitsPerPixel == b.bitsPerPixel;
    return a.numTaps == b.numTaps && sameDepth && a.interlaced == b.interlaced &&
           std::equal(a.positions.begin(), a.positions.begin() + a.numTaps, b.positions.begin()) &&
           std::equal(a.starts.begin(), a.starts.begin() + a.numTaps, b.starts.begin());
}

} // namespace

const ThirdGenTapData* Find(const TapLayout& layout)
{
    for (const Mapping& row : tapConfigMappings.rows) {
        if (IsSameLayout(row.key, layout))
            return &row.value;
    }
    return nullptr;
}

} // namespace zkvora::TapConfigMappings
