#pragma once

#include <cstdint>
#include <span>

#include "Shared/Records/TapGeometry.h"
#include "Shared/Rect.h"
#include "Shared/Status.h"

namespace zkvora {

class VORAAcqUnit;

/// Turns a unit's tap and region attributes into a checked description of where each tap's pixels go, and
/// fits rectangles to what the taps allow. Each subclass is one arrangement of the taps on the sensor. The
/// acquisition unit owns its object, and the board's access guards it.
///
/// An operation entered with an error does nothing, and one that fails returns the empty rectangle.
class TapDemystify {
public:
    explicit TapDemystify(VORAAcqUnit* unit);
    virtual ~TapDemystify() = default;
    TapDemystify(const TapDemystify&) = delete;
    TapDemystify& operator=(const TapDemystify&) = delete;

    /// Attribute ids and the error code of one tap, which must be below kMaxTaps.
    static uint32_t TapValidRectAttrKey(uint32_t tap);
    static uint32_t TapDirAttrKey(uint32_t tap);
    static uint32_t TapDataLanesAttrKey(uint32_t tap);
    static uint32_t TapFirstDataLaneAttrKey(uint32_t tap);
    static Status BadTapValidRectErrorCode(uint32_t tap);

    /// The number of taps whose valid rectangle is not empty.
    static uint32_t GetNumValidTaps(const VORAAcqUnit* unit);

    /// The area that one tap reads out.
    virtual Rect GetSyncRect() const = 0;

    /// Computes the geometry from the unit's attributes and keeps it as the record for the kernel.
    void Commit(Status& status);
    const TapGeometry& GetCommittedGeometry() const { return committed_; }
    bool IsCommitted() const { return committedValid_; }
    void InvalidateCommitted() { committedValid_ = false; }

    /// Checks a user rectangle as it stands and returns it; in compatibility mode it is first cut to the
    /// window.
    Rect Calculate(const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale, uint32_t vScale,
                   Status& status);

    /// The user rectangle, or the nearest smaller (`shrink`) or larger one that the taps can deliver. With
    /// `offsetsFirst` the rectangle is moved before it is resized.
    Rect FitROI(const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale, uint32_t vScale,
                bool shrink, bool offsetsFirst, Status& status);

    /// FitROI in the direction that the unit's compatibility attributes prefer, then in the other, and as a
    /// last resort with the whole window.
    Rect FitUserRect(const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale, uint32_t vScale,
                     Status& status);

    /// Fit an acquisition window into the maximum image, as FitUserRect and FitROI do.
    Rect FitAcqWindowRect(const Rect& rect, Status& status);
    Rect FitAcqWindow(const Rect& rect, bool shrink, bool offsetsFirst, Status& status);

protected:
    /// Checks the taps' valid rectangles against the layout and applies its decimation.
    virtual void PrepareLayout(Status& status) = 0;
    /// Gives each tap its share of the user rectangle, before mirroring.
    virtual void CalcTapRects(Status& status) = 0;
    /// Builds the transfer regions from the tap rectangles.
    virtual void CalcQuadRects() = 0;
    /// Converts an acquisition window from the caller's lines to the sensor's, or back with `toUser`.
    virtual Rect ScaleAcqRect(const Rect& rect, bool toUser) const;

    const VORAAcqUnit& Unit() const { return *unit_; }
    TapGeometry& Geometry() { return working_; }
    /// The first `numTaps` taps of the working record.
    std::span<TapData> Taps() { return std::span(working_.taps).first(working_.numTaps); }
    /// Whether the frames of an interlaced camera are put together field by field.
    bool ReadFieldMode(Status& status) const;
    /// One cell of the maximum image, divided into a grid.
    Rect ShareOfMaxImage(uint32_t columns, uint32_t rows) const;
    /// Fills the first quads from the active taps, in tap order and without offsets, and returns them.
    std::span<QuadData> MakeQuadPerActiveTap();

private:
    Rect Reset(bool fit, const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale, uint32_t vScale,
               Status& status);
    void ResetCommon(const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale, uint32_t vScale,
                     Status& status);
    void ReadTap(uint32_t index, Status& status);
    Rect FitUserRectToWindow(bool fit, Status& status);
    void FinishTapRects(Status& status);
    void CheckQuadRects(Status& status) const;
    bool NeedsReordering(const Rect& userRect, Status& status) const;
    Rect SearchFit(const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale, uint32_t vScale,
                   bool shrink, bool offsetsFirst, Status& status);

    VORAAcqUnit* unit_;
    TapGeometry working_{};
    TapGeometry committed_{};
    bool committedValid_ = false;
};

} // namespace zkvora
