#pragma once

#include "User/TapDemystify/TapDemystify.h"

namespace zkvora {

/// The checks and steps that the layouts with several equally sized taps have in common. It adds no state to
/// TapDemystify. Every check keeps an earlier error, so a layout lists them in the order in which they count.
class MultiTapLayout : public TapDemystify {
public:
    using TapDemystify::TapDemystify;

protected:
    /// Gives each tap the part of the user rectangle that it covers, relative to its own corner.
    void CalcTapRects(Status& status) override;

    /// The tap must have tap 0's size and lie in the given cell of a grid of such rectangles. Its size must
    /// be a multiple of the interleave.
    struct Placement {
        uint32_t column = 0;
        uint32_t row = 0;
        uint32_t xInterleave = 1;
        uint32_t yInterleave = 1;
    };
    void RequirePlacement(uint32_t tap, const Placement& placement, Status& status);

    /// Refuses field-by-field acquisition, then a tap count outside the range.
    void RequireFramesFromTaps(uint32_t fewest, uint32_t most, Status& status);
    void RequireAreaScan(Status& status) const;
    /// A grid of sync rectangles must fit the maximum image.
    void RequireSyncArea(uint32_t columns, uint32_t rows, Status& status);
    static void RequireOneDirection(std::span<const TapData> taps, Status& status);

    /// Decimates by switching off whole taps of an interleaved group. Returns the scale that is left for the
    /// remaining taps to apply.
    static uint32_t DropTaps(std::span<TapData> group, uint32_t scale);

    uint32_t ReadNumTaps() const;
};

} // namespace zkvora
