/*
 * Rescales a unit's stored rectangles by a factor and undoes the change if the unit cannot take
 * them. MorvaleRefitWindows saves the four rectangles, takes the unit down through an Excursion,
 * writes the refitted set and climbs back. One status runs through descent, writes and return, so
 * a failure in any of them leads to the rollback, which repeats the trip with statuses of its own.
 * The Excursion's destructor settles last who must dispose of the buffer list.
 */
#include "User/Attribute/Managers/Morvale/WindowRefit.h"

#include "Shared/Allocation.h"
#include "Shared/SaturatingCast.h"
#include "User/Attribute/Managers/WindowManagers.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Buffer/BufferList.h"

#include <array>

namespace zkvora::AttributeManagers {
namespace {

// Refitted returns its rectangles in this order, and the maximum image must stay first because the
// refit scales saved.front().
constexpr std::array<AttributeId, 4> kRectIds = {KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO,
                                                 KRO_ATTR_TAP_0_VALID_RECT, KRO_ATTR_ACQWINDOW_RECT,
                                                 KRO_ATTR_USER_RECT_INTERNAL};

/// The values of kRectIds.
using Rects = std::array<Rect, kRectIds.size()>;

Rects ReadRects(const VORAAcqUnit& unit, Status& status)
{
    Rects rects;
    for (size_t index = 0; index < rects.size(); ++index)
        rects[index] = unit.GetAttributeValue<Rect>(kRectIds[index], status);
    return rects;
}

void WriteRects(VORAAcqUnit& unit, const Rects& rects, Status& status)
{
    for (size_t index = 0; index < rects.size() && !IsError(status); ++index)
        unit.SetAttributeValue(kRectIds[index], rects[index], status);
}

// Only the height changes: 2048 lines at factor 0.5 become 1024, while left, top and width are
// kept.
Rects Refitted(const Rect& maxImage, float factor)
{
    const auto height = SaturatingCast<uint32_t>(static_cast<float>(maxImage.height) * factor);
    const Rect image =
        Rect::Of({.left = maxImage.left, .top = maxImage.top, .width = maxImage.width, .height = height});
    return {image, image, image, kUnsetUserRect};
}

/// A unit's excursion to Preinitialized, the only state in which the maximum image can be written. A unit
/// lets go of its buffer list on the way down, so the excursion holds the list, and the duty to dispose of
/// it.
class Excursion {
public:
    explicit Excursion(VORAAcqUnit& unit)
        : unit_(unit), home_(unit.GetExecutionState()), list_(unit.GetBufferList()),
          ownsList_(unit.OwnsBufferList())
    {
        // ownsList_ has already read the flag; clearing it any earlier would lose the duty to
        // dispose.
        unit_.SetOwnsBufferList(false);
    }
    Excursion(const Excursion&) = delete;
    Excursion& operator=(const Excursion&) = delete;

    ~Excursion()
    {
        // A unit that came back with its list gets the old flag again. Otherwise the list would be
        // left without an owner, so it is disposed of here if the unit had owned it.
        if (unit_.GetBufferList() == list_)
            unit_.SetOwnsBufferList(ownsList_);
        else if (list_ && ownsList_)
            list_->Dispose(/*freeBuffers=*/false);
    }

    void Leave(Status& status) { unit_.ChangeExecutionState(ExecutionState::Preinitialized, status); }

    void Return(Status& status)
    {
        CatchOutOfMemory(status, [&] {
            // Only a home state above Initialized needs the list configured again, and that comes
            // before the climb.
            if (home_ > ExecutionState::Initialized)
                unit_.Configure(list_, false, status);
            unit_.ChangeExecutionState(home_, status);
        });
    }

private:
    VORAAcqUnit& unit_;
    const ExecutionState home_;
    const BufferListRef list_;
    const bool ownsList_;
};

} // namespace

void StoredMode::Restore(VORAAcqUnit& unit) const
{
    // The caller's status usually holds an error by now, so the write gets a fresh one and cannot
    // alter what is reported.
    Status dropped = KRO_SUCCESS;
    unit.SetAttributeValue(id, value, dropped);
}

void MorvaleRefitWindows(VORAAcqUnit& unit, float factor, const StoredMode& previous, Status& status)
{
    if (IsError(status) || factor == 1.0f)
        return;
    // No rectangle has been touched yet, so after a failed read it is enough to put the mode back.
    const Rects saved = ReadRects(unit, status);
    if (IsError(status))
        return previous.Restore(unit);

    Excursion excursion(unit);
    excursion.Leave(status);
    WriteRects(unit, Refitted(saved.front(), factor), status);
    excursion.Return(status);
    if (!IsError(status))
        return;

    // WriteRects stops at an error, so the rollback cannot reuse the failed status. With separate
    // ones for descent and climb, the saved rectangles are tried even if the descent reports an
    // error.
    Status down = KRO_SUCCESS;
    excursion.Leave(down);
    previous.Restore(unit);
    Status up = KRO_SUCCESS;
    WriteRects(unit, saved, up);
    excursion.Return(up);
}

} // namespace zkvora::AttributeManagers
