#pragma once

// The layouts in which several taps share an area and take turns by pixel or by line. They are owned and
// guarded like every TapDemystify.

#include "User/TapDemystify/MultiTapLayout.h"

namespace zkvora {

/// What the two layouts have in common whose neighbouring pixels come from successive taps.
class PixelInterleavedLayout : public MultiTapLayout {
public:
    using MultiTapLayout::MultiTapLayout;
    Rect GetSyncRect() const override { return ShareOfMaxImage(ReadNumTaps(), 1); }

protected:
    /// Also counts each tap's columns in pixel groups.
    void CalcTapRects(Status& status) override;

    /// The one transfer region that a group of taps feeds together; inactive when none of them is active.
    static QuadData MergeTaps(std::span<const TapData> group);
};

/// Every tap covers the whole width.
class TapDemystifyAdjacent : public PixelInterleavedLayout {
public:
    using PixelInterleavedLayout::PixelInterleavedLayout;

private:
    void PrepareLayout(Status& status) override;
    void CalcTapRects(Status& status) override;
    void CalcQuadRects() override;
};

/// Two halves side by side, each covered by half of the taps.
class TapDemystifySplitAdjacent : public PixelInterleavedLayout {
public:
    using PixelInterleavedLayout::PixelInterleavedLayout;

private:
    void PrepareLayout(Status& status) override;
    void CalcTapRects(Status& status) override;
    void CalcQuadRects() override;

    std::span<TapData> LeftTaps() { return Taps().first(Taps().size() / 2); }
    std::span<TapData> RightTaps() { return Taps().subspan(Taps().size() / 2); }
};

/// Every tap covers the whole height, and successive lines come from successive taps.
class TapDemystifyStacked : public MultiTapLayout {
public:
    using MultiTapLayout::MultiTapLayout;
    Rect GetSyncRect() const override { return ShareOfMaxImage(1, ReadNumTaps()); }

private:
    void PrepareLayout(Status& status) override;
    void CalcTapRects(Status& status) override;
    void CalcQuadRects() override;
};

} // namespace zkvora
