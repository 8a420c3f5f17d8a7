/*
 * Turns a user rectangle, an acquisition window and two scales into the tap geometry of a unit.
 * Calculate rebuilds working_ from the unit's attributes, and the steps of the concrete layout
 * fill in tap and quad rectangles between the common ones. Commit copies the outcome to
 * committed_, while the Fit methods run Calculate on one candidate after another and leave
 * working_ overwritten but committed_ alone. Most steps return at once when the status already
 * holds an error, so whoever wants another attempt must clear it first.
 */
#include "User/TapDemystify/TapDemystify.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "User/Board/VORAAcqUnit.h"
#include "User/TapDemystify/CounterRect.h"
#include "User/TapDemystify/RectSearch.h"
#include "User/TapDemystify/TapDirection.h"

namespace zkvora {
namespace {

// The attribute keys of one tap, with the error that reports its valid rectangle as bad.
struct TapKeys {
    uint32_t validRect;
    uint32_t direction;
    uint32_t dataLanes;
    uint32_t firstDataLane;
    Status badValidRect;
};

// The row number is the tap number, so the rows must stay in tap order.
constexpr TapKeys kTapKeys[kMaxTaps] = {
    {KRO_ATTR_TAP_0_VALID_RECT, KRO_ATTR_TAP_0_DIRECTION, KRO_ATTR_TAP_0_DATALANES,
     KRO_ATTR_TAP_0_FIRST_DATALANE, KRO_ERR_INVALID_TAP_0_RECT},
    {KRO_ATTR_TAP_1_VALID_RECT, KRO_ATTR_TAP_1_DIRECTION, KRO_ATTR_TAP_1_DATALANES,
     KRO_ATTR_TAP_1_FIRST_DATALANE, KRO_ERR_INVALID_TAP_1_RECT},
    {KRO_ATTR_TAP_2_VALID_RECT, KRO_ATTR_TAP_2_DIRECTION, KRO_ATTR_TAP_2_DATALANES,
     KRO_ATTR_TAP_2_FIRST_DATALANE, KRO_ERR_INVALID_TAP_2_RECT},
    {KRO_ATTR_TAP_3_VALID_RECT, KRO_ATTR_TAP_3_DIRECTION, KRO_ATTR_TAP_3_DATALANES,
     KRO_ATTR_TAP_3_FIRST_DATALANE, KRO_ERR_INVALID_TAP_3_RECT},
    {KRO_ATTR_TAP_4_VALID_RECT, KRO_ATTR_TAP_4_DIRECTION, KRO_ATTR_TAP_4_DATALANES,
     KRO_ATTR_TAP_4_FIRST_DATALANE, KRO_ERR_INVALID_TAP_4_RECT},
    {KRO_ATTR_TAP_5_VALID_RECT, KRO_ATTR_TAP_5_DIRECTION, KRO_ATTR_TAP_5_DATALANES,
     KRO_ATTR_TAP_5_FIRST_DATALANE, KRO_ERR_INVALID_TAP_5_RECT},
    {KRO_ATTR_TAP_6_VALID_RECT, KRO_ATTR_TAP_6_DIRECTION, KRO_ATTR_TAP_6_DATALANES,
     KRO_ATTR_TAP_6_FIRST_DATALANE, KRO_ERR_INVALID_TAP_6_RECT},
    {KRO_ATTR_TAP_7_VALID_RECT, KRO_ATTR_TAP_7_DIRECTION, KRO_ATTR_TAP_7_DATALANES,
     KRO_ATTR_TAP_7_FIRST_DATALANE, KRO_ERR_INVALID_TAP_7_RECT},
};

constexpr uint32_t kMaxCoordinate = std::numeric_limits<int32_t>::max();

/// Callers pass signed numbers, so the upper half of the range stands for negative ones.
bool HasNegativeField(const Rect& rect)
{
    // Right and bottom are tested as well, which catches a sum beyond the limit: left 2147483647
    // with width 1. Two fields within the limit cannot wrap 32 bits when added.
    return std::max({rect.left, rect.top, rect.width, rect.height, rect.right, rect.bottom}) > kMaxCoordinate;
}

/// Saturates, so that a huge request cannot wrap round into the window.
uint32_t ToSensor(uint32_t value, uint32_t scale, uint32_t origin = 0)
{
    // The product needs 64 bits: 1073741824 times 4 would be 0 in 32 bits, but becomes
    // kMaxCoordinate here.
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{value} * scale + origin, kMaxCoordinate));
}

} // namespace

TapDemystify::TapDemystify(VORAAcqUnit* unit) : unit_(unit) {}

// This and the other table lookups do not check the index; it must be below kMaxTaps.
uint32_t TapDemystify::TapValidRectAttrKey(uint32_t tap)
{
    return kTapKeys[tap].validRect;
}

uint32_t TapDemystify::TapDirAttrKey(uint32_t tap)
{
    return kTapKeys[tap].direction;
}

uint32_t TapDemystify::TapDataLanesAttrKey(uint32_t tap)
{
    return kTapKeys[tap].dataLanes;
}

uint32_t TapDemystify::TapFirstDataLaneAttrKey(uint32_t tap)
{
    return kTapKeys[tap].firstDataLane;
}

Status TapDemystify::BadTapValidRectErrorCode(uint32_t tap)
{
    return kTapKeys[tap].badValidRect;
}

// Goes through the attributes of all tap slots rather than the working record, so no calculation
// has to come first.
uint32_t TapDemystify::GetNumValidTaps(const VORAAcqUnit* unit)
{
    return static_cast<uint32_t>(std::ranges::count_if(kTapKeys, [unit](const TapKeys& keys) {
        return !unit->GetOptionalAttributeValue<Rect>(keys.validRect).IsEmpty();
    }));
}

void TapDemystify::Commit(Status& status)
{
    if (IsError(status))
        return;
    // From here on, a failure leaves the committed record marked invalid; an error that was there
    // on entry leaves it as it was.
    committedValid_ = false;
    const auto userRect = unit_->GetAttributeValue<Rect>(KRO_ATTR_USER_RECT, status);
    const auto window = unit_->GetAttributeValue<Rect>(KRO_ATTR_ACQWINDOW_RECT, status);
    const auto hScale = unit_->GetAttributeValue<uint32_t>(KRO_ATTR_HSCALE, status);
    const auto vScale = unit_->GetAttributeValue<uint32_t>(KRO_ATTR_VSCALE, status);
    const Rect result = Calculate(userRect, window, hScale, vScale, status);

    // Copied first: reading the row length fits the region again, which rebuilds the working record.
    committed_ = working_;
    // NeedsReordering reads committed_, so it can run only after the copy, and it is skipped after
    // an error, when the quads may be incomplete. It can set an error itself, which is why the
    // validity is decided last.
    committed_.reorder = IsError(status) || NeedsReordering(result, status);
    committedValid_ = !IsError(status);
}

// False only if the data already arrives as the user's buffer wants it: one region, no surplus
// bytes beside it, matching row lengths and the top line first.
bool TapDemystify::NeedsReordering(const Rect& userRect, Status& status) const
{
    const TapGeometry& geometry = committed_;
    // The layouts fill the quads from index 0, so a single active quad is this one.
    const QuadData& quad = geometry.quads[0];
    if (geometry.CountActiveQuads() != 1)
        return true;
    const CounterLine line = SplitCounterLine(geometry, quad);
    if (line.bytesLeft != 0 || line.bytesRight != 0)
        return true;
    // Inverting swaps the order of lines, so a tap that starts at the bottom delivers the top line
    // first when invert is set.
    const bool topLineFirst = StartsAtTop(quad.direction) != geometry.invert;
    return unit_->GetAttributeValue<uint32_t>(KRO_ATTR_ROWPIXELS, status) != userRect.width ||
           unit_->GetAttributeValue<uint32_t>(KRO_ATTR_ROWBYTES, status) != geometry.LineBytes() ||
           !topLineFirst;
}

// Returns the user rectangle, cut to the window if compatibility mode asks for it, in the caller's
// scaled pixels; after an error it is empty. The sensor version stays in working_.userRect.
Rect TapDemystify::Calculate(const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale,
                             uint32_t vScale, Status& status)
{
    if (IsError(status))
        return {};
    const bool fit = unit_->GetAttributeValue<Bool32>(KRO_ATTR_ROI_COMPATIBILITY_MODE, status);
    const Rect result = Reset(fit, userRect, acqWindowRect, hScale, vScale, status);
    if (IsError(status))
        return {};
    CalcTapRects(status);
    FinishTapRects(status);
    // Must stop here if no tap is active: TapDemystifyStacked reads the first active quad without
    // checking that there is one.
    if (IsError(status))
        return {};
    CalcQuadRects();
    // Goes before the counter rectangle, whose calculation returns early if this has set an error
    // and otherwise converts widths that are whole multiples of hScale.
    CheckQuadRects(status);
    CalcCounterRect(*unit_, working_, status);
    return IsError(status) ? Rect{} : result;
}

Rect TapDemystify::Reset(bool fit, const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale,
                         uint32_t vScale, Status& status)
{
    if (!IsError(status))
        ResetCommon(userRect, acqWindowRect, hScale, vScale, status);
    // The layouts divide by the tap count and the scales, so they may run only once ResetCommon
    // has refused zeros.
    if (!IsError(status))
        PrepareLayout(status);
    return IsError(status) ? Rect{} : FitUserRectToWindow(fit, status);
}

void TapDemystify::ResetCommon(const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale,
                               uint32_t vScale, Status& status)
{
    // Needed for every calculation: numTaps and numActiveTaps are counted up, and tap and counter
    // rectangles are built on empty ones, so leftovers from the previous candidate would add to
    // the new result.
    working_ = TapGeometry{};
    working_.userRect.Assign(userRect);
    working_.acqWindow.Assign(ScaleAcqRect(acqWindowRect, false));
    working_.hScale = hScale;
    working_.vScale = vScale;
    working_.maxImageRect = unit_->GetAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_RECT, status);
    working_.syncRect = unit_->GetAttributeValue<Rect>(KRO_ATTR_SYNC_RECT, status);
    for (uint32_t tap = 0; tap < kMaxTaps && !IsError(status); ++tap)
        ReadTap(tap, status);
    working_.fieldMode = ReadFieldMode(status);
    working_.bytesPerPixel = unit_->GetAttributeValue<uint32_t>(KRO_ATTR_BYTESPERPIXEL, status);
    working_.bitsPerPixel = unit_->GetAttributeValue<uint32_t>(KRO_ATTR_BITSPERPIXEL, status);
    working_.invert = unit_->GetOptionalAttributeValue<Bool32>(KRO_ATTR_INVERT);

    // Accepts 1, 2, 4 and so on; zero has no bit set and is refused too.
    if (!std::has_single_bit(working_.numTaps))
        SetError(status, KRO_ERR_INVALID_TAP_COUNT);
    if (!working_.acqWindow.LiesInside(working_.maxImageRect))
        SetError(status, KRO_ERR_WINDOW_OUTSIDE_IMAGE);
    // Everything that follows divides by these three, and they are stored unchecked.
    if (hScale == 0 || vScale == 0)
        SetError(status, KRO_ERR_INVALID_SCALE);
    if (working_.bytesPerPixel == 0)
        SetError(status, KRO_ERR_INVALID_ROI);
}

// Adds the tap to numTaps if its valid rectangle is not empty. Later loops use that count as the
// limit of the tap index, so the taps in use have to fill the slots from 0 without gaps.
void TapDemystify::ReadTap(uint32_t index, Status& status)
{
    TapData& tap = working_.taps[index];
    tap.validRect = unit_->GetAttributeValue<Rect>(TapValidRectAttrKey(index), status);
    tap.dataLanes = unit_->GetAttributeValue<uint32_t>(TapDataLanesAttrKey(index), status);
    tap.direction =
        static_cast<TapDirection>(unit_->GetAttributeValue<uint32_t>(TapDirAttrKey(index), status));
    if (!tap.validRect.IsEmpty())
        ++working_.numTaps;
    if (!tap.validRect.LiesInside(working_.maxImageRect))
        SetError(status, BadTapValidRectErrorCode(index));
    // The cast above accepts any number. This check relies on RightTop being the highest
    // enumerator.
    if (tap.direction > TapDirection::RightTop)
        SetError(status, KRO_ERR_INVALID_TAP_DIRECTION);
}

bool TapDemystify::ReadFieldMode(Status& status) const
{
    // Without interlacing the second attribute is not read, so it cannot cause an error.
    return unit_->GetAttributeValue<Bool32>(KRO_ATTR_INTERLACED, status) &&
           unit_->GetAttributeValue<uint32_t>(KRO_ATTR_FRAME_FIELD_INTERNAL, status) == KRO_FRAME_MODE;
}

Rect TapDemystify::ShareOfMaxImage(uint32_t columns, uint32_t rows) const
{
    const auto image = unit_->GetOptionalAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_RECT);
    // The corner stays that of the whole image and a remainder is dropped: 1001 columns shared by
    // 2 give 500. A count of 0 is treated as 1 to avoid dividing by zero.
    return Rect::Of({.left = image.left,
                     .top = image.top,
                     .width = image.width / std::max(columns, 1u),
                     .height = image.height / std::max(rows, 1u)});
}

// Packs the active taps without gaps while tapIndex keeps the original number: with taps 0 and 2
// active, quads 0 and 1 carry indices 0 and 2. The span points into working_, so the next reset
// overwrites what it shows.
std::span<QuadData> TapDemystify::MakeQuadPerActiveTap()
{
    size_t count = 0;
    for (uint32_t index = 0; index < working_.numTaps; ++index) {
        const TapData& tap = working_.taps[index];
        if (tap.tapRect.IsEmpty())
            continue;
        QuadData& quad = working_.quads[count++];
        quad.rect = tap.tapRect;
        quad.direction = tap.direction;
        quad.dataLanes = tap.dataLanes;
        quad.tapIndex = index;
    }
    return std::span(working_.quads).first(count);
}

// Leaves the rectangle unchanged here. The callers pass false before a calculation and true for
// converting a fitted window back.
Rect TapDemystify::ScaleAcqRect(const Rect& rect, bool) const
{
    return rect;
}

// Takes the user rectangle in scaled pixels relative to the window, returns it in the same units,
// and replaces working_.userRect with its position on the sensor. Without `fit`, a rectangle that
// sticks out of the window is an error.
Rect TapDemystify::FitUserRectToWindow(bool fit, Status& status)
{
    Rect result = working_.userRect;
    const Rect& window = working_.acqWindow;
    if (HasNegativeField(result) || HasNegativeField(window)) {
        SetError(status, KRO_ERR_INVALID_ROI);
        return {};
    }

    const uint32_t hScale = working_.hScale;
    const uint32_t vScale = working_.vScale;
    Rect onSensor = Rect::Of({.left = ToSensor(result.left, hScale, window.left),
                              .top = ToSensor(result.top, vScale, window.top),
                              .width = ToSensor(result.width, hScale),
                              .height = ToSensor(result.height, vScale)});
    if (fit) {
        // The window's corner is already part of the sensor position, so only the far edges can be
        // cut and left and top of the result stay valid.
        const Rect cut = onSensor.Intersection(window);
        result = Rect::Of({.left = result.left,
                           .top = result.top,
                           .width = cut.width / hScale,
                           .height = cut.height / vScale});
        // Multiplied back because the division may have dropped a remainder. With scale 2, a
        // window from 100 to 741 and a request at sensor position 120, the cut is 621 wide, the
        // result 310 and the sensor width 620.
        onSensor = Rect::Of({.left = cut.left,
                             .top = cut.top,
                             .width = result.width * hScale,
                             .height = result.height * vScale});
    }
    working_.userRect = onSensor;
    // Also catches a request that lies wholly outside the window, since its cut is empty.
    if (onSensor.IsEmpty() || !onSensor.LiesInside(window)) {
        SetError(status, KRO_ERR_INVALID_ROI);
        return {};
    }
    return result;
}

void TapDemystify::FinishTapRects(Status& status)
{
    const Rect& sync = working_.syncRect;
    for (TapData& tap : Taps()) {
        const Rect rect = tap.tapRect;
        if (rect.IsEmpty())
            continue;
        // Counted here, after the layout has set the tap rectangles and before CalcQuadRects uses
        // the number.
        ++working_.numActiveTaps;
        // A tap that starts at the right or bottom delivers its far edge first, so its rectangle
        // is mirrored. In a sync rectangle from 0 to 512, columns 100 to 150 become 362 to 412.
        tap.tapRect = Rect::Of({.left = StartsAtRight(tap.direction) ? sync.right - rect.right : rect.left,
                                .top = StartsAtTop(tap.direction) ? rect.top : sync.bottom - rect.bottom,
                                .width = rect.width,
                                .height = rect.height});
    }
    if (working_.numActiveTaps == 0)
        SetError(status, KRO_ERR_INVALID_ROI);
}

void TapDemystify::CheckQuadRects(Status& status) const
{
    for (const QuadData& quad : working_.quads) {
        // An incomplete scaling group would be lost when pixels are converted to bytes.
        if (quad.IsActive() &&
            (quad.rect.width % working_.hScale != 0 || quad.rect.height % working_.vScale != 0))
            SetError(status, KRO_ERR_INVALID_ROI);
    }
    // Applies to the first quad alone; a later one, such as the right half of a split layout, may
    // start at the right.
    if (StartsAtRight(working_.quads[0].direction))
        SetError(status, KRO_ERR_INVALID_TAP_DIRECTION);
}

// Tries the request as it is and searches the neighbourhood only if that fails.
Rect TapDemystify::FitROI(const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale, uint32_t vScale,
                          bool shrink, bool offsetsFirst, Status& status)
{
    if (IsError(status))
        return {};
    const Rect unchanged = Calculate(userRect, acqWindowRect, hScale, vScale, status);
    if (!IsError(status))
        return unchanged;
    // Cleared because Reset and Calculate do nothing while an error is set.
    status = KRO_SUCCESS;
    return SearchFit(userRect, acqWindowRect, hScale, vScale, shrink, offsetsFirst, status);
}

Rect TapDemystify::SearchFit(const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale,
                             uint32_t vScale, bool shrink, bool offsetsFirst, Status& status)
{
    // Cuts the request to the window whatever the compatibility mode, so the search starts from a
    // rectangle that is not empty. If even this fails, no candidate is tried.
    const Rect start = Reset(true, userRect, acqWindowRect, hScale, vScale, status);
    const auto alignment = unit_->GetAttributeValue<uint32_t>(KRO_ATTR_DMA_TRANSFER_SIZE_ALIGNMENT, status);
    if (IsError(status))
        return {};

    // Holds copies of everything it needs, since each candidate rebuilds working_. The limits
    // apply to offset and size separately, so the work grows with their squares: 8 horizontal
    // steps and 1 vertical step allow up to 9 * 9 * 2 * 2 = 324 calculations.
    const RectSearch search{
        .start = start,
        .maxStepsX = int64_t{alignment} * hScale,
        .maxStepsY = int64_t{working_.numTaps} * vScale * (working_.fieldMode ? 2 : 1),
        .shrink = shrink,
        .offsetsFirst = offsetsFirst,
    };
    Rect result{};
    search.Run([&](const Rect& candidate) {
        // The previous candidate's error would otherwise make Calculate refuse this one.
        status = KRO_SUCCESS;
        result = Calculate(candidate, acqWindowRect, hScale, vScale, status);
        return !IsError(status);
    });
    // After a success, working_ belongs to the accepted candidate, because the search ends there.
    // If none is accepted, the result is empty and the status is that of the last one.
    return result;
}

Rect TapDemystify::FitUserRect(const Rect& userRect, const Rect& acqWindowRect, uint32_t hScale,
                               uint32_t vScale, Status& status)
{
    if (IsError(status))
        return {};
    const bool fitLarger = unit_->GetAttributeValue<Bool32>(KRO_ATTR_ROI_COMPATIBILITY_FIT_LARGER, status);
    const bool offsetsFirst =
        unit_->GetAttributeValue<Bool32>(KRO_ATTR_ROI_COMPATIBILITY_OFFSETS_FIRST, status);
    // The preferred direction comes first, then the opposite one: with fitLarger set, shrink is
    // false and then true.
    for (const bool shrink : {!fitLarger, fitLarger}) {
        const Rect fitted = FitROI(userRect, acqWindowRect, hScale, vScale, shrink, offsetsFirst, status);
        if (!IsError(status))
            return fitted;
        // FitROI returns immediately on an error, so it is cleared for the next direction and for
        // the last resort.
        status = KRO_SUCCESS;
    }
    // As a last resort the window itself is the request, and it may only shrink. The status of
    // this attempt is what the caller sees.
    return FitROI(acqWindowRect, acqWindowRect, hScale, vScale, true, offsetsFirst, status);
}

Rect TapDemystify::FitAcqWindowRect(const Rect& rect, Status& status)
{
    if (IsError(status))
        return {};
    const auto maxImage = unit_->GetAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_RECT, status);
    // The window is fitted as if it were a user rectangle within the maximum image, with both
    // scales at 1, so it has to satisfy the same tap and alignment rules.
    return ScaleAcqRect(FitUserRect(ScaleAcqRect(rect, false), maxImage, 1, 1, status), true);
}

// Like FitAcqWindowRect, but the caller chooses the direction, and neither the opposite direction
// nor the whole image is tried afterwards.
Rect TapDemystify::FitAcqWindow(const Rect& rect, bool shrink, bool offsetsFirst, Status& status)
{
    if (IsError(status))
        return {};
    const auto maxImage = unit_->GetAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_RECT, status);
    return ScaleAcqRect(FitROI(ScaleAcqRect(rect, false), maxImage, 1, 1, shrink, offsetsFirst, status),
                        true);
}

} // namespace zkvora
