#pragma once

#include "Shared/Rect.h"
#include "Shared/Status.h"
#include "User/CameraFile/Description/TapPosition.h"
#include "User/TapDemystify/TapDemystifyFactory.h"

namespace zkvora {

class VORAAcqUnit;

/// The layout that a section's taps stand for; the first slot decides.
TapLayout LayoutOfTaps(TapPosition first, uint32_t numTaps, bool simultaneousInterlacing);

/// Translates between a unit's tap attributes and the tap positions of a camera file. It lives for one
/// operation, whose caller holds the board, and reports into that operation's status: after an error nothing
/// more is written.
class UnitTaps {
public:
    UnitTaps(VORAAcqUnit& unit, Status& status) : unit_(unit), status_(status) {}

    TapLayout GetLayout() const;
    uint32_t GetNumTaps() const;

    /// Gives the unit the layout, and each tap its part of the maximum image. Columns and rows that are left
    /// over by the division belong to no tap.
    void Arrange(TapLayout layout, uint32_t numTaps);

    TapSlots Describe() const;

private:
    template <typename T>
    void Set(uint32_t id, const T& value);
    uint32_t GetLane(uint32_t tap) const;
    void SpreadWideLanes(TapLayout layout);
    TapSlots DescribeByLane(const TapFamily& family, uint32_t numTaps) const;

    VORAAcqUnit& unit_;
    Status& status_;
};

} // namespace zkvora
