#pragma once

// The layouts in which each tap reads out a tile of its own. They are owned and guarded like every
// TapDemystify.

#include "User/TapDemystify/MultiTapLayout.h"

namespace zkvora {

/// Equal vertical strips, from left to right.
class TapDemystifyLeftRight : public MultiTapLayout {
public:
    using MultiTapLayout::MultiTapLayout;
    Rect GetSyncRect() const override { return ShareOfMaxImage(ReadNumTaps(), 1); }

private:
    void PrepareLayout(Status& status) override;
    void CalcQuadRects() override;
};

/// Equal horizontal bands, from top to bottom.
class TapDemystifyTopBottom : public MultiTapLayout {
public:
    using MultiTapLayout::MultiTapLayout;
    Rect GetSyncRect() const override { return ShareOfMaxImage(1, ReadNumTaps()); }

private:
    void PrepareLayout(Status& status) override;
    void CalcQuadRects() override;
};

/// Four equal quadrants: taps 0 and 1 above, taps 2 and 3 below.
class TapDemystifyFourQuadrant : public MultiTapLayout {
public:
    using MultiTapLayout::MultiTapLayout;
    Rect GetSyncRect() const override { return ShareOfMaxImage(2, 2); }

private:
    void PrepareLayout(Status& status) override;
    void CalcQuadRects() override;
};

} // namespace zkvora
