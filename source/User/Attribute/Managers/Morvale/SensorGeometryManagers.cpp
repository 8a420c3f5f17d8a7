/*
 * Holds the largest image window and the pixel depth, and checks them against the sensor and the
 * board. Their Sets only store the value, so one that does not fit is reported when Validate runs.
 */
#include "User/Attribute/Managers/Morvale/SensorGeometryManagers.h"

#include "User/Board/VORAAcqUnitMorvale.h"

namespace zkvora::AttributeManagers {
namespace {

constexpr uint32_t kMinBitsPerPixel = 8;

} // namespace

void MorvaleMaxImageRect::Bind(VORAAcqUnit& unit)
{
    MorvaleManager::Bind(unit);
    rect_ = Camera().GetMaxImageRect();
}

void MorvaleMaxImageRect::Set(const Rect& value, bool, Status&)
{
    rect_.Assign(value);
}

void MorvaleMaxImageRect::Validate(Status& status)
{
    const Rect sensor = Camera().GetMaxImageRect();
    const auto binning = Read<uint32_t>(KRO_ATTR_SENSOR_BINNING, status);
    const auto partialScan = Read<uint32_t>(KRO_ATTR_SENSOR_PARTIAL_SCAN, status);
    // Must come before the shift below, whose count is the sum of both values and would be
    // undefined if too large.
    if (binning > KRO_BINNING_LINE_PAIRS || partialScan > KRO_PARTIAL_SCAN_QUARTER)
        return SetError(status, KRO_ERR_INVALID_WINDOW);
    // Each step of either mode halves the lines: 480 lines with a sum of 1 leave 240. The width
    // limit stays the same.
    const uint32_t lines = sensor.height >> (binning + partialScan);
    if (rect_.left != 0 || rect_.top != 0 || rect_.width > sensor.width || rect_.height > lines)
        SetError(status, KRO_ERR_INVALID_WINDOW);
}

Rect MorvaleSyncRect::Get(bool, Status&) const
{
    return Camera().GetSyncRect();
}

uint32_t MorvaleBitsPerPixel::Get(bool, Status& status) const
{
    if (bits_)
        return *bits_;
    const auto dataWidth = ReadBoard<uint32_t>(KRO_ATTR_DATA_WIDTH, status);
    // Kept only after a successful read, so a failed one is tried again. From then on the value no
    // longer follows the board.
    if (!IsError(status))
        bits_ = dataWidth;
    return dataWidth;
}

void MorvaleBitsPerPixel::Validate(Status& status)
{
    const uint32_t bits = Get(false, status);
    if (bits < kMinBitsPerPixel || bits > ReadBoard<uint32_t>(KRO_ATTR_DATA_WIDTH, status))
        SetError(status, KRO_ERR_INVALID_BITS_PER_PIXEL);
}

} // namespace zkvora::AttributeManagers
