// Images of the graphical environment as the buffers of a list, and as the destinations of copies.

#include "Shared/ScopeExit.h"
#include "User/Board/AcqUnit/LockedImage.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Interface/Bridges/FendryHelper.h"
#include "User/Interface/Bridges/Reconstruction.h"
#include "User/Interface/ExportFrame.h"

#include <algorithm>

using namespace zkvora;

namespace {

constexpr FendryHelper& helper = FendryHelper::singleton;

uint32_t Read(const VORAAcqUnit& unit, uint32_t attribute, Status& status)
{
    return unit.GetAttributeValue<uint32_t>(attribute, status);
}

struct HostElement {
    uint32_t index;
    const HostImage* image;
    uint32_t channel;
    uint32_t skipCount;
};

void SetItems(KroBufferListId list, const HostElement& element, uint32_t size, void* buffer, Status& status)
{
    const auto set = [&](uint32_t item, uintptr_t value) {
        if (!IsError(status))
            MergeStatus(status, kroSetBufferElement(list, element.index, item, value));
    };
    set(KRO_ITEM_SKIP_COUNT, element.skipCount);
    set(KRO_ITEM_BUFFER_SIZE, size);
    if (element.channel != KRO_CHANNEL_UNCHANGED)
        set(KRO_ITEM_CHANNEL, element.channel);
    set(KRO_ITEM_IMAGE, reinterpret_cast<uintptr_t>(GetLibraryImage(element.image, status)));
    set(KRO_ITEM_ADDRESS, reinterpret_cast<uintptr_t>(buffer));
}

void UseImageAsBuffer(KroBufferListId list, const HostElement& element, uint32_t size, ExternalMark& mark,
                      Status& status)
{
    if (helper.HasBufferImage(list, element.image, status))
        return SetError(status, KRO_ERR_IMAGE_ALREADY_IN_LIST);
    const HostImageRef record = HostImageRecord::Create(element.image, mark, status);
    if (!record)
        return;
    if (size > record->GetCapacity())
        return SetError(status, KRO_ERR_BUFFER_TOO_SMALL);

    // The element's former image may be in a running ring, and must stay marked if the list refuses the
    // change.
    SetItems(list, element, size, record->GetFirstPixel(), status);
    if (IsError(status))
        return;
    helper.PlaceBufferImage(list, element.index, record, status);
    if (IsError(status))
        kroSetBufferElement(list, element.index, KRO_ITEM_ADDRESS, 0);
}

void ConfigureBufferForHost(VORAAcqUnit& unit, const HostElement& element, void* markedAddress,
                            Status& status)
{
    ExternalMark mark(element.image, markedAddress);
    const KroBufferListId list = helper.GetBufList(unit.GetInterfaceId());
    const bool toSystemMemory = Read(unit, KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status) != 0;
    const uint32_t size = unit.CalcImageGeometry(status);
    if (IsError(status))
        return;
    if (toSystemMemory)
        return UseImageAsBuffer(list, element, size, mark, status);

    void* buffer = nullptr;
    MergeStatus(status, kroCreateBuffer(unit.GetInterfaceId(), KRO_MEMORY_ONBOARD, size, &buffer));
    SetItems(list, element, size, buffer, status);
}

/// Returns the address under which the image is now marked, if it is.
void* FitImageToUnit(VORAAcqUnit& unit, const HostImage* image, Status& status)
{
    if (Read(unit, KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status) == 0)
        return nullptr;
    const Reconstruction rebuilt = ReconstructHostImage(unit, image, ReadBufferShape(unit, status), status);
    if (!IsError(status))
        MergeStatus(status, kroSetAttribute2(unit.GetInterfaceId(), KRO_ATTR_ROWPIXELS, rebuilt.rowPixels));
    return rebuilt.markedAddress;
}

/// The frame of an export that blocks: should the program stop meanwhile, the run time cleans up after the
/// open that the call found, whichever open has its ids by then.
int32_t WithAbortableCall(KroSessionId session, FunctionRef<void(VORAAcqUnit&, Status&)> operation)
{
    return WithAcqUnit(session, Access::Write, [&](VORAAcqUnit& unit, Status& status) {
        RTSetCleanupProc(FendryHelper::CleanupProc, FendryHelper::ToCleanupArgument(unit.GetOpenNumber()),
                         tCleanupMode::WhenCallIsAborted);
        const ScopeExit close([] { RTSetCleanupProc(nullptr, nullptr, tCleanupMode::WhenCallIsAborted); });
        operation(unit, status);
    });
}

Rect ReadRegion(const VORAAcqUnit& unit, Status& status)
{
    return Rect::Of(
        {.width = Read(unit, KRO_ATTR_ROI_WIDTH, status), .height = Read(unit, KRO_ATTR_ROI_HEIGHT, status)});
}

Rect ClipArea(KroHostHandle area, const Rect& region)
{
    struct Edges {
        int32_t count, left, top, right, bottom;
    };
    if (!*area || *static_cast<const int32_t*>(*area) != 4)
        return region;

    const Edges& edges = *static_cast<const Edges*>(*area);
    const auto clip = [](int32_t edge) { return static_cast<uint32_t>(std::max(edge, 0)); };
    return region.Intersection({.left = clip(edges.left),
                                .top = clip(edges.top),
                                .right = clip(edges.right),
                                .bottom = clip(edges.bottom)});
}

struct CopiedBuffer {
    BufferNumber number;
    uint32_t index = 0;
};

CopiedBuffer CopyBufferToImage(VORAAcqUnit& unit, BufferNumber requested, const Rect& area,
                               OverwriteMode mode, const HostImage* image, Status& status)
{
    unit.WaitForBuffer(requested, Read(unit, KRO_ATTR_FRAMEWAIT_MSEC, status), true, status);
    if (IsError(status))
        return {};
    if (requested == BufferNumber::Next())
        requested = BufferNumber::Latest();

    const ImageShape shape{Read(unit, KRO_ATTR_IMAGE_TYPE, status), area.width, area.height,
                           Read(unit, KRO_ATTR_BITS_PER_COMPONENT, status)};
    if (area.IsEmpty())
        SetError(status, KRO_ERR_EMPTY_IMAGE);
    const LockedImage lock(GetLibraryImage(image, status), status);
    const Reconstruction rebuilt = ReconstructHostImage(unit, image, shape, status);
    const ExternalMark mark(image, rebuilt.markedAddress);

    CopiedBuffer copied;
    unit.CopyBufferArea(requested, area, rebuilt.pixels, rebuilt.rowPixels, copied.number, copied.index, mode,
                        status, VORAAcqUnit::BufferOffsets::Ignore);
    return copied;
}

void ReleaseExtractedBuffer(VORAAcqUnit& unit, Status& status)
{
    if (!helper.IsBufferExtracted(unit.GetInterfaceId(), status))
        return;
    unit.ReleaseBuffer(status);
    helper.SetBufferExtracted(unit.GetInterfaceId(), false, status);
}

void GiveBufferImage(KroBufferListId list, uint32_t index, KroHostImage* image, Status& status)
{
    if (const HostImageRef record = helper.GetBufferImage(list, index, status))
        record->ToHostImage(AsHostImage(image), status);
}

} // namespace

int32_t kroSetBufferElement_FD(KroSessionId session, uint32_t element, KroHostImage* image, uint32_t channel,
                               uint32_t skipCount)
{
    if (!image)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(session, Access::Read, [&](VORAAcqUnit& unit, Status& status) {
        ConfigureBufferForHost(unit, {element, AsHostImage(image), channel, skipCount}, nullptr, status);
    });
}

int32_t kroConfigureBuffer_FD(KroSessionId session, uint32_t element, KroHostImage* image, uint32_t channel,
                              uint32_t skipCount)
{
    if (!image)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(session, Access::Read, [&](VORAAcqUnit& unit, Status& status) {
        void* const markedAddress = FitImageToUnit(unit, AsHostImage(image), status);
        ConfigureBufferForHost(unit, {element, AsHostImage(image), channel, skipCount}, markedAddress,
                               status);
    });
}

int32_t kroGetImageFromBufList_FD(KroBufferListId list, uint32_t element, KroHostImage* image)
{
    if (!image)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status& status) { GiveBufferImage(list, element, image, status); });
}

int32_t kroExtractBuffer_FD(KroSessionId session, uint32_t bufferNumber, uint32_t overwriteMode,
                            KroHostImage* image, uint32_t* actualNumber, uint32_t* width, uint32_t* height)
{
    if (AnyNull(image, actualNumber, width, height))
        return KRO_ERR_INVALID_ARGUMENT;
    *actualNumber = *width = *height = 0;
    return WithAbortableCall(session, [&](VORAAcqUnit& unit, Status& status) {
        ReleaseExtractedBuffer(unit, status);
        BufferNumber requested(bufferNumber);
        if (IsError(status) || requested.IsNone())
            return;

        BufferNumber actual;
        uint32_t index = 0;
        unit.ExtractBuffer(requested, actual, index, OverwriteMode{overwriteMode}, status);
        helper.SetBufferExtracted(unit.GetInterfaceId(), true, status);
        if (IsError(status))
            return;

        *actualNumber = actual.Value();
        *width = Read(unit, KRO_ATTR_ROI_WIDTH, status);
        *height = unit.GetOptionalAttributeValue<Bool32>(KRO_ATTR_VHA_MODE)
                      ? unit.GetVHAHeight(index, status)
                      : Read(unit, KRO_ATTR_ROI_HEIGHT, status);
        GiveBufferImage(helper.GetBufList(unit.GetInterfaceId()), index, image, status);
    });
}

int32_t kroGrabAcquire_FD(KroSessionId session, uint32_t takeLatest, KroHostImage* image,
                          uint32_t* actualNumber)
{
    if (AnyNull(image, actualNumber))
        return KRO_ERR_INVALID_ARGUMENT;
    *actualNumber = 0;
    return WithAbortableCall(session, [&](VORAAcqUnit& unit, Status& status) {
        const BufferNumber requested = takeLatest ? BufferNumber::Latest() : BufferNumber::Next();
        const CopiedBuffer copied = CopyBufferToImage(unit, requested, ReadRegion(unit, status),
                                                      OverwriteMode::Fail, AsHostImage(image), status);
        if (!IsError(status))
            *actualNumber = copied.number.Value();
    });
}

int32_t kroCopyAcquiredBuffer_FD(KroSessionId session, uint32_t bufferNumber, uint32_t overwriteMode,
                                 KroHostHandle area, KroHostImage* image, uint32_t* actualNumber,
                                 uint32_t* actualIndex)
{
    if (AnyNull(area, image, actualNumber, actualIndex))
        return KRO_ERR_INVALID_ARGUMENT;
    *actualNumber = *actualIndex = 0;
    return WithAbortableCall(session, [&](VORAAcqUnit& unit, Status& status) {
        const CopiedBuffer copied =
            CopyBufferToImage(unit, BufferNumber(bufferNumber), ClipArea(area, ReadRegion(unit, status)),
                              OverwriteMode{overwriteMode}, AsHostImage(image), status);
        if (IsError(status))
            return;
        *actualNumber = copied.number.Value();
        *actualIndex = copied.index;
    });
}
