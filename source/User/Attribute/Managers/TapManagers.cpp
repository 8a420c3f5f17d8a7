/*
 * Works out the data lanes of a tap, keeps the type of the tap geometry and checks that a line map
 * is the identity. For a lane mask, Get turns its tap into a source tap, looks up the first lane
 * of that one and sets one bit for each byte of a pixel from there. The mask is not cached, so it
 * follows the bit depth, the layout and the column swap as they stand at the call.
 */
#include "User/Attribute/Managers/TapManagers.h"

#include "User/Attribute/Managers/ReadIfPresent.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/TapDemystify/TapDemystify.h"
#include "User/TapDemystify/TapDemystifyFactory.h"

#include <algorithm>
#include <numeric>

namespace zkvora::AttributeManagers {
namespace {

constexpr uint32_t kNoFirstLane = 0xFFFFFFFF;
constexpr uint32_t kNumLanes = 8;
constexpr uint32_t kBitsPerLane = 8;
constexpr uint32_t kMaxBitsPerTap = 32;

/// With two taps, this model carries lane 2 on lane 1.
constexpr uint32_t kModelWithoutLaneTwo = 0x9573;

constexpr MaxLinesVector IdentityMap()
{
    MaxLinesVector map{};
    std::iota(map.begin(), map.end(), 0u);
    return map;
}

} // namespace

void TapDemystifyType::Bind(VORAAcqUnit& unit)
{
    UnitManager::Bind(unit);
    Status dropped = KRO_SUCCESS;
    // The unit takes the initial type at once, so both agree before the first Set. Bind has no
    // status through which to report a refusal.
    unit.SetTapDemystifyType(type_, dropped);
}

void TapDemystifyType::Set(uint32_t value, bool apply, Status& status)
{
    if (apply)
        return;
    Unit().SetTapDemystifyType(value, status);
    if (!IsError(status))
        type_ = value;
}

uint32_t MonoTapDatalane::Get(bool, Status& status) const
{
    const uint32_t numTaps = TapDemystify::GetNumValidTaps(&Unit());
    if (tap_ >= numTaps)
        return 0;
    const uint32_t first = FirstLane(SourceTap(numTaps, status), numTaps, status);
    // The clamp keeps the count between 1 and 4 lanes, so the subtraction and the shifts below
    // stay in range. Ten bits need (10 + 7) / 8 = 2 lanes.
    const uint32_t bits = std::clamp(Read<uint32_t>(KRO_ATTR_BITSPERPIXEL, status), 1u, kMaxBitsPerTap);
    const uint32_t count = (bits + kBitsPerLane - 1) / kBitsPerLane;
    // Compared this way round because first + count could wrap for a very large first lane.
    if (first > kNumLanes - count) {
        SetError(status, KRO_ERR_INVALID_DATA_LANES);
        return 0;
    }
    // Two lanes from lane 2 on give 3 << 2 = 0x0C.
    return ((1u << count) - 1) << first;
}

/// Swapped columns reverse the order of the taps; in the split layout, within each half.
uint32_t MonoTapDatalane::SourceTap(uint32_t numTaps, Status& status) const
{
    if (!ReadIfPresent<Bool32>(Unit(), KRO_ATTR_SWAP_COLUMNS, status))
        return tap_;
    const auto layout = static_cast<TapLayout>(Read<uint32_t>(KRO_ATTR_TAP_DEMYSTIFY_TYPE, status));
    const uint32_t split = layout == TapLayout::SplitAdjacent ? numTaps / 2 : 0;
    // With four taps, the split layout maps 0, 1, 2, 3 to 1, 0, 3, 2; any other layout has split 0
    // and maps them to 3, 2, 1, 0.
    return tap_ < split ? split - 1 - tap_ : numTaps - 1 - (tap_ - split);
}

uint32_t MonoTapDatalane::FirstLane(uint32_t tap, uint32_t numTaps, Status& status) const
{
    const auto given = Read<uint32_t>(TapDemystify::TapFirstDataLaneAttrKey(tap), status);
    if (given == 2 && numTaps == 2 &&
        ReadBoard<uint32_t>(KRO_ATTR_INTERFACE_TYPE, status) == kModelWithoutLaneTwo)
        return 1;
    // A tap without a given first lane starts on the lane of its own number.
    return given == kNoFirstLane ? tap : given;
}

LineMapUnmappable::LineMapUnmappable() : map_(IdentityMap()) {}

void LineMapUnmappable::Set(const MaxLinesVector& value, bool apply, Status&)
{
    // Any map is stored without complaint; Validate reports one that is not the identity.
    if (!apply)
        map_ = value;
}

void LineMapUnmappable::Validate(Status& status)
{
    if (map_ != IdentityMap())
        SetError(status, KRO_ERR_INVALID_DATA_LINES);
}

} // namespace zkvora::AttributeManagers
