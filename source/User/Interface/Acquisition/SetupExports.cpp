// Snap, grab, ring and sequence: the functions that build a buffer list for their caller.

#include "User/Board/VORAAcqUnit.h"
#include "User/Buffer/BufferListContainer.h"
#include "User/Interface/Acquisition/AcquisitionEnd.h"
#include "User/Interface/Acquisition/ImageBuffers.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/host.h>
#include <zkvora/zkvora.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

using namespace zkvora;

namespace {

/// Refuses an acquiring unit. One whose buffers are about to be replaced gives up its list first, so that the
/// old buffers and the new ones are never in memory together.
bool PrepareSetup(VORAAcqUnit& unit, bool allocates, Status& status)
{
    if (allocates || unit.IsAcquiring())
        unit.PrepareConfigurationChange(status);
    return !IsError(status);
}

using HeldMemory = std::vector<BufferManager::Hold>;

/// Keeps what the caller's entries name through a set-up that lets go of the unit's list first, and keeps
/// the driver's buffers among them from being given to the null entries of the same set-up.
HeldMemory HoldEntries(std::span<void* const> entries)
{
    HeldMemory held;
    for (void* const entry : entries) {
        if (entry)
            held.push_back(HoldLive(reinterpret_cast<uintptr_t>(entry)));
    }
    return held;
}

void Start(const VORAAcqUnit& unit, bool async, Status& status)
{
    if (!IsError(status))
        MergeStatus(status, kroSessionAcquire(unit.GetInterfaceId(), async, nullptr));
}

/// The session's snap or grab buffer, held while the caller acquires or copies into it.
BufferManager::Provided EnsureStandingBuffer(VORAAcqUnit& unit, GrabSnapBuffer which, uint32_t size,
                                             Status& status)
{
    return BufferManager::Instance()->EnsureGrabSnapBuffer(size, which, unit, status);
}

/// Where the caller has set no row length, the rows above the image are counted with the X offset.
BufferManager::Provided ProvideSnapBuffer(VORAAcqUnit& unit, ImageLayout& layout, Status& status)
{
    if (unit.GetAttributeValue<uint32_t>(KRO_ATTR_ROWPIXELS_INTERNAL, status) != layout.rowPixels &&
        __builtin_add_overflow(layout.rowPixels, layout.bufferXOffset, &layout.rowPixels))
        SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
    return EnsureStandingBuffer(unit, GrabSnapBuffer::Snap, CountBufferBytes(layout, status), status);
}

void SnapTo(VORAAcqUnit& unit, uintptr_t firstPixel, Status& status)
{
    const KroInterfaceId id = unit.GetInterfaceId();
    const ScopedBufferList list(1, status);
    if (IsError(status))
        return;
    list.Get()->SetElement(0, BufferKey::Address, firstPixel, status);
    list.Get()->SetBufferSize(unit.CalcImageGeometry(status), status);
    list.Get()->SetElement(0, BufferKey::Command, KRO_COMMAND_STOP, status);
    if (!IsError(status))
        MergeStatus(status, kroSessionConfigure(id, list.Get()->GetPublicId()));
    Start(unit, false, status);
}

bool IsStandingBuffer(const VORAAcqUnit& unit, AttributeId attribute, const void* buffer)
{
    return buffer && unit.GetOptionalAttributeValue<tUPtr>(attribute) == reinterpret_cast<uintptr_t>(buffer);
}

/// Whether the image goes into the session's own snap buffer: where the caller names none, or a buffer of the
/// driver's that has been freed, or hands back the session's one that no longer holds the image, which is
/// replaced as for a null one. Any other buffer of the driver's that is too small is refused.
bool SnapsIntoOwnBuffer(VORAAcqUnit& unit, const void* buffer, uint32_t imageSize, Status& status)
{
    if (!buffer || IsError(status))
        return !buffer;
    switch (BufferManager::Instance()->Examine(reinterpret_cast<uintptr_t>(buffer), imageSize)) {
    case BufferManager::Room::Freed:
        return PrepareSetup(unit, true, status);
    case BufferManager::Room::TooSmall:
        if (IsStandingBuffer(unit, KRO_ATTR_SNAP_BUFFER, buffer))
            return PrepareSetup(unit, true, status);
        SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
        return false;
    default:
        return false;
    }
}

/// The session's own buffer that a snap or grab put its image into is handed over only while it is still
/// live. The call waited with the board given up, and another thread may meanwhile have replaced the buffer
/// with a larger one or disposed of it; the hold kept its memory for the image, but its address now stands
/// for null, and may later name another buffer of the session's.
bool IsHandedOver(const BufferManager::Provided& standing, Status& status)
{
    if (!standing.hold || BufferManager::Instance()->IsStillLive(standing.hold))
        return true;
    SetError(status, KRO_ERR_BUFFER_NOT_AVAILABLE);
    return false;
}

void Snap(VORAAcqUnit& unit, void*& buffer, Status& status)
{
    if (!PrepareSetup(unit, buffer == nullptr, status))
        return;
    // Sized only after the region has been fitted to the window, which refuses one that lies beyond it.
    const bool own = SnapsIntoOwnBuffer(unit, buffer, unit.CalcImageGeometry(status), status);
    ImageLayout layout = unit.ReadImageLayout(status);
    const BufferManager::Provided standing =
        own ? ProvideSnapBuffer(unit, layout, status) : BufferManager::Provided();
    void* const target = own ? reinterpret_cast<void*>(standing.address) : buffer;
    SnapTo(unit, reinterpret_cast<uintptr_t>(target) + layout.ImageOffset(), status);
    if (IsHandedOver(standing, status) && !IsError(status))
        buffer = target;
    else if (own)
        buffer = nullptr;
}

/// The region and the row length of a unit as they were, put back at the end of the scope.
class SavedRegion {
public:
    SavedRegion(VORAAcqUnit& unit, Status& status) : unit_(unit)
    {
        for (Setting& setting : settings_)
            setting.value = unit.GetAttributeValue<uint32_t>(setting.id, status);
        valid_ = !IsError(status);
    }

    ~SavedRegion()
    {
        // A snap is woken by the announcement of its stop, and until that is done the unit refuses changes.
        unit_.AwaitTransition();
        for (const Setting& setting : settings_) {
            Status dropped = KRO_SUCCESS;
            if (valid_)
                unit_.SetAttributeValue(setting.id, setting.value, dropped);
        }
    }

private:
    struct Setting {
        AttributeId id;
        uint32_t value = 0;
    };

    VORAAcqUnit& unit_;
    std::array<Setting, 5> settings_{{{KRO_ATTR_ROI_LEFT},
                                      {KRO_ATTR_ROI_TOP},
                                      {KRO_ATTR_ROI_WIDTH},
                                      {KRO_ATTR_ROI_HEIGHT},
                                      {KRO_ATTR_ROWPIXELS_INTERNAL}}};
    bool valid_ = false;
};

void SetWord(VORAAcqUnit& unit, AttributeId id, uint32_t value, Status& status)
{
    if (!IsError(status))
        unit.SetAttributeValue(id, value, status);
}

void SetRegion(VORAAcqUnit& unit, const Rect& area, uint32_t rowPixels, Status& status)
{
    SetWord(unit, KRO_ATTR_ROI_LEFT, area.left, status);
    SetWord(unit, KRO_ATTR_ROI_TOP, area.top, status);
    SetWord(unit, KRO_ATTR_ROI_WIDTH, area.width, status);
    SetWord(unit, KRO_ATTR_ROI_HEIGHT, area.height, status);
    if (rowPixels != 0)
        SetWord(unit, KRO_ATTR_ROWPIXELS, rowPixels, status);
}

void ConfigureWithNewList(VORAAcqUnit& unit, const BufferChain& chain, Status& status)
{
    ScopedBufferList list(static_cast<uint32_t>(chain.buffers.size()), status);
    FillBufferList(list.Get(), unit, chain, status);
    list.GiveTo(unit, status);
}

/// With a list id of 0 the session gets a list of its own.
void SetupRingOrSequence(VORAAcqUnit& unit, const BufferChain& chain, KroBufferListId listId, Status& status)
{
    const HeldMemory held = HoldEntries(chain.buffers);
    if (!PrepareSetup(unit, std::ranges::count(chain.buffers, nullptr) != 0, status))
        return;
    if (chain.buffers.empty())
        return SetError(status, KRO_ERR_EMPTY_BUFFER_LIST);
    // The image is sized once the list is there, and a unit that was stepped down to Created cannot size it.
    if (unit.GetExecutionState() == ExecutionState::Created)
        return SetError(status, KRO_ERR_NOT_INITIALIZED);
    if (listId == 0)
        return ConfigureWithNewList(unit, chain, status);

    FillBufferList(FindBufferList(listId), unit, chain, status);
    if (!IsError(status))
        MergeStatus(status, kroSessionConfigure(unit.GetInterfaceId(), listId));
}

void SetupGrab(VORAAcqUnit& unit, Status& status)
{
    const uint32_t imageSize = unit.CalcImageGeometry(status);
    if (imageSize == 0)
        return SetError(status, KRO_ERR_EMPTY_IMAGE);
    if (!PrepareSetup(unit, true, status))
        return;

    // Onboard memory that holds two images stands in for the third buffer.
    const bool buffersOnboard = unit.GetAttributeValue<uint32_t>(KRO_ATTR_RAMSIZE, status) / imageSize >= 2;
    SetWord(unit, KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, true, status);
    SetWord(unit, KRO_ATTR_SYNCHRONICITY, buffersOnboard, status);

    void* buffers[3] = {};
    const BufferChain chain{
        .buffers = {buffers, buffersOnboard ? 2u : 3u}, .forCaller = false, .lastCommand = KRO_COMMAND_LOOP};
    ConfigureWithNewList(unit, chain, status);
}

BufferManager::Provided ProvideGrabBuffer(VORAAcqUnit& unit, const ImageLayout& layout, Status& status)
{
    const uint32_t size = CountBytes(layout, uint64_t{layout.bufferYOffset} + layout.height,
                                     uint64_t{layout.bufferXOffset} + layout.width, status);
    return EnsureStandingBuffer(unit, GrabSnapBuffer::Grab, size, status);
}

/// A buffer that the caller handed back stays named when no other can be had.
void KeepProvided(void*& buffer, const BufferManager::Provided& provided)
{
    if (provided.address != 0)
        buffer = reinterpret_cast<void*>(provided.address);
}

BufferNumber NumberToGrab(uint32_t waitForNext)
{
    return waitForNext ? BufferNumber::Next() : BufferNumber::Latest();
}

} // namespace

int32_t kroSnap(KroSessionId session, void** buffer)
{
    if (!buffer)
        return KRO_ERR_INVALID_ARGUMENT;
    const auto snap = [&](VORAAcqUnit& unit, Status& status) { Snap(unit, *buffer, status); };
    return WithAcqUnit(session, Access::Write, snap, kReadsUnitAttributeFirst);
}

int32_t kroSnapArea(KroSessionId session, void** buffer, uint32_t top, uint32_t left, uint32_t height,
                    uint32_t width, uint32_t rowPixels)
{
    if (!buffer)
        return KRO_ERR_INVALID_ARGUMENT;
    const auto snap = [&](VORAAcqUnit& unit, Status& status) {
        const Rect area = Rect::Area({.left = left, .top = top, .width = width, .height = height});

        // A configured unit would accept the region and drop it.
        const HeldMemory held = HoldEntries({buffer, 1});
        if (IsError(status) || !unit.PrepareConfigurationChange(status))
            return;
        const SavedRegion saved(unit, status);
        SetRegion(unit, area, rowPixels, status);
        if (!IsError(status))
            MergeStatus(status, kroSnap(session, buffer));
    };
    return WithAcqUnit(session, Access::Write, snap, kReadsUnitAttributeFirst);
}

int32_t kroGrabSetup(KroSessionId session, uint32_t startNow)
{
    return WithAcqUnit(session, Access::Write, [&](VORAAcqUnit& unit, Status& status) {
        SetupGrab(unit, status);
        if (startNow)
            Start(unit, true, status);
    });
}

// A unit that was stepped down to Created lacks the attributes that the layout and the copy read, and says
// so.
int32_t kroGrab(KroSessionId session, void** buffer, uint32_t waitForNext)
{
    if (!buffer)
        return KRO_ERR_INVALID_ARGUMENT;
    const auto grab = [&](VORAAcqUnit& unit, Status& status) {
        // The session's own grab buffer, handed back, grows as for a null one.
        BufferManager::Provided standing;
        if (StandsForNull(*buffer) || IsStandingBuffer(unit, KRO_ATTR_GRAB_BUFFER, *buffer)) {
            standing = ProvideGrabBuffer(unit, unit.ReadImageLayout(status), status);
            KeepProvided(*buffer, standing);
        }
        BufferNumber actual;
        uint32_t index = 0;
        unit.Grab(NumberToGrab(waitForNext), *buffer, actual, index, OverwriteMode::Fail, status);
        if (!IsHandedOver(standing, status))
            *buffer = nullptr;
    };
    return WithAcqUnit(session, Access::Write, grab, kInAnyState);
}

int32_t kroGrabArea(KroSessionId session, void** buffer, uint32_t waitForNext, uint32_t top, uint32_t left,
                    uint32_t height, uint32_t width, uint32_t rowPixels)
{
    if (!buffer)
        return KRO_ERR_INVALID_ARGUMENT;
    const auto grab = [&](VORAAcqUnit& unit, Status& status) {
        const Rect area = Rect::Area({.left = left, .top = top, .width = width, .height = height});
        if (rowPixels == 0)
            rowPixels = unit.GetAttributeValue<uint32_t>(KRO_ATTR_ROWPIXELS, status);
        // As in a grab.
        BufferManager::Provided standing;
        if (StandsForNull(*buffer) || IsStandingBuffer(unit, KRO_ATTR_GRAB_BUFFER, *buffer)) {
            ImageLayout layout = unit.ReadImageLayout(status);
            layout.width = width;
            layout.height = height;
            layout.rowPixels = rowPixels;
            standing = ProvideGrabBuffer(unit, layout, status);
            KeepProvided(*buffer, standing);
        }
        BufferNumber actual;
        uint32_t index = 0;
        unit.CopyBufferArea(NumberToGrab(waitForNext), area, *buffer, rowPixels, actual, index,
                            OverwriteMode::Fail, status);
        if (!IsHandedOver(standing, status))
            *buffer = nullptr;
    };
    return WithAcqUnit(session, Access::Write, grab, kInAnyState);
}

int32_t kroRingSetup(KroSessionId session, uint32_t count, void* buffers[], uint32_t skipCount,
                     uint32_t startNow)
{
    return kroRingSetup_dotNET(session, count, buffers, skipCount, startNow, 0);
}

int32_t kroRingSetup_dotNET(KroSessionId session, uint32_t count, void* buffers[], uint32_t skipCount,
                            uint32_t startNow, KroBufferListId list)
{
    const auto setup = [&](VORAAcqUnit& unit, Status& status) {
        if (!buffers)
            return SetError(status, KRO_ERR_INVALID_ARGUMENT);
        const BufferChain ring{
            .buffers = {buffers, count}, .lastCommand = KRO_COMMAND_LOOP, .commonSkipCount = skipCount};
        SetupRingOrSequence(unit, ring, list, status);
        if (startNow)
            Start(unit, true, status);
    };
    return WithAcqUnit(session, Access::Write, setup, kInAnyState);
}

int32_t kroSequenceSetup(KroSessionId session, uint32_t count, void* buffers[], const uint32_t skipCounts[],
                         uint32_t startNow, uint32_t async)
{
    return kroSequenceSetup_dotNET(session, count, buffers, skipCounts, startNow, async, 0);
}

int32_t kroSequenceSetup_dotNET(KroSessionId session, uint32_t count, void* buffers[],
                                const uint32_t skipCounts[], uint32_t startNow, uint32_t async,
                                KroBufferListId list)
{
    const auto setup = [&](VORAAcqUnit& unit, Status& status) {
        if (AnyNull(buffers, skipCounts))
            return SetError(status, KRO_ERR_INVALID_ARGUMENT);
        SetupRingOrSequence(unit, {.buffers = {buffers, count}, .skipCounts = skipCounts}, list, status);
        if (startNow)
            Start(unit, async != 0, status);
        if (startNow && !async)
            RequireLastFrame(unit, count - 1, status);
    };
    return WithAcqUnit(session, Access::Write, setup, kInAnyState);
}
