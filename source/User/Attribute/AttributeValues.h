#pragma once

#include "User/Attribute/AttributeMap.h"

#include <utility>
#include <variant>
#include <vector>

namespace zkvora {

/// The values that the settable attributes of one map have at one moment, to be given to a map later: to
/// the same one after a load that was refused, or to another unit's in a copy of the settings. It holds
/// values, not attributes, so the map may be emptied and made again meanwhile. The caller holds the board
/// of each map that it reads or sets.
class AttributeValues {
public:
    /// Read-only attributes are not read: some reads fail on an idle unit, and one starts the encoder. The
    /// addresses and sizes of buffers are left out, and so is whatever the present state does not let read.
    /// Fails only when memory runs out, and then holds nothing.
    AttributeValues(const AttributeMap& map, Status& status);

    /// Sets each value that the map does not hold already, because setting a derived one pins it. Setting
    /// one attribute can move another (binning scales the rectangles, a frame rate turns fixed mode on), so
    /// a later pass puts those right. An attribute that the map lacks or does not let set in its present
    /// state is passed over; any other refusal ends it.
    void SetInto(const AttributeMap& map, Status& status) const;
    /// SetInto for a map that must be as it was, after a refusal: each value is tried whatever another one
    /// gives, and the passes go on while one of them lets another in, or ran out of memory. Reports what the
    /// last pass could not put back.
    void PutBack(const AttributeMap& map, Status& status) const;

private:
    using Value =
        std::variant<uint32_t, double, MaxLinesVector, Rect, String, PGWaveformVector, uint64_t, Bool32>;

    /// True when it set any value. To put back, it goes on past a refusal, and memory that runs out for a
    /// value counts as a change, so that the next pass tries that value again.
    bool SetOnce(const AttributeMap& map, Status& status, bool putBack) const;

    std::vector<std::pair<AttributeId, Value>> values_;
};

} // namespace zkvora
