// Copying areas of acquired images to where a caller wants them.

#include "Kernel/Interface/KernelCalls.h"
#include "User/Board/AcqUnit/LockedImage.h"
#include "User/Board/AcqUnit/RingContents.h"
#include "User/Board/VORAAcqUnit.h"

#include <zkvora/attributes.h>

#include <algorithm>
#include <cstring>

namespace zkvora {

namespace {

constexpr uint32_t kLargestExtent = 0x7FFFFFFF;
constexpr Rect kWholeImage = Rect::Of({.width = kLargestExtent, .height = kLargestExtent});

void CopyRows(uint8_t* destination, size_t destinationPitch, const uint8_t* source, size_t sourcePitch,
              size_t rowBytes, size_t rows)
{
    if (rowBytes == 0 || rows == 0)
        return;
    if (rowBytes == sourcePitch && rowBytes == destinationPitch) {
        rowBytes *= rows;
        rows = 1;
    }

    // A caller may well name one of the acquisition's own buffers as the destination.
    for (size_t row = 0; row < rows; ++row)
        std::memmove(destination + row * destinationPitch, source + row * sourcePitch, rowBytes);
}

} // namespace

void VORAAcqUnit::CopyBufferArea(BufferNumber requested, const Rect& area, void* destination,
                                 uint32_t destinationRowPixels, BufferNumber& actual, uint32_t& elementIndex,
                                 OverwriteMode mode, Status& status, BufferOffsets offsets)
{
    ReportAcquisitionError(status);
    if (IsError(status))
        return;
    // The record that the copy started with, which it finishes on, whatever another thread does to the list.
    const ValidatedListRef list = validated_;

    // The wait gives up the board, and another thread may then dispose of a destination that is the driver's.
    const BufferManager::Hold held =
        LockedImage::IsImage(destination)
            ? BufferManager::Hold()
            : HoldDestination(destination, CountDestinationBytes(area, destinationRowPixels, offsets, status),
                              status);
    if (IsError(status))
        return;
    const auto copyFrom = [&](uintptr_t image) {
        // Another thread may have changed the region during the wait: the copy is measured again.
        if (held && !held.Holds(reinterpret_cast<uintptr_t>(destination),
                                CountDestinationBytes(area, destinationRowPixels, offsets, status)))
            SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
        CopyToMerrowImage(destination, destinationRowPixels, reinterpret_cast<const void*>(image),
                          ClipToAcquiredLines(area, elementIndex, status), status, offsets);
    };
    if (GetFlag(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, status)) {
        // From the image's first pixel, not the buffer's start: an area is then placed by the image's own
        // columns and rows, whatever buffer offsets the list was made with and however it was made.
        const uintptr_t image = ExtractImage(list, requested, actual, elementIndex, mode, status);
        if (IsError(status))
            return;
        {
            // The image may lie in memory of the caller's, which it may free once a change of the list
            // returns.
            const BufferList::Reading reading = bufferList_->BeginReading(list.get(), elementIndex, status);
            copyFrom(image);
        }
        ReleaseBuffer(status);
    } else if (GetFlag(KRO_ATTR_COPY_TO_PHYS, status)) {
        const BufferManager::Hold redirected =
            RedirectTransferTo(destination, destinationRowPixels, area, status);
        TransferOnboardBuffer(requested, actual, elementIndex, mode, status);
    } else {
        TransferOnboardBuffer(requested, actual, elementIndex, mode, status);
        if (!IsError(status))
            copyFrom(onboardBuffer_);
    }
}

// The transfer engine delivers the whole region, row after row, or nothing.
BufferManager::Hold VORAAcqUnit::RedirectTransferTo(void* destination, uint32_t destinationRowPixels,
                                                    const Rect& area, Status& status)
{
    const uint32_t left = GetU32(KRO_ATTR_ROI_LEFT, status);
    const uint32_t width = GetU32(KRO_ATTR_ROI_WIDTH, status);
    const uint32_t top = GetU32(KRO_ATTR_ROI_TOP, status);
    const Rect region =
        Rect::Of({.left = left, .top = top, .width = width, .height = GetU32(KRO_ATTR_ROI_HEIGHT, status)});
    if (!region.LiesInside(area) || destinationRowPixels != width) {
        SetError(status, KRO_ERR_INVALID_OPERATION);
        return {};
    }

    const uint32_t size = CalcImageGeometry(status);
    BufferManager::Hold held = HoldDestination(destination, size, status);
    CheckReachable(reinterpret_cast<uintptr_t>(destination), size, status);
    Kernel::RedirectTransfer(deviceHandle_, number_, 0, destination, size, true, status);
    return held;
}

Rect VORAAcqUnit::ClipToAcquiredLines(const Rect& area, uint32_t elementIndex, Status& status)
{
    if (!GetOptionalFlag(KRO_ATTR_VHA_MODE))
        return area;
    return Rect::Area({.left = area.left,
                       .top = area.top,
                       .width = area.width,
                       .height = std::min(area.height, GetVHAHeight(elementIndex, status))});
}

void VORAAcqUnit::CopyToMerrowImage(void* destination, uint32_t destinationRowPixels, const void* source,
                                    const Rect& area, Status& status, BufferOffsets offsets)
{
    if (GetFlag(KRO_ATTR_COPY_TO_PHYS, status))
        SetError(status, KRO_ERR_NOT_SUPPORTED);
    if (IsError(status))
        return;

    const Rect clipped = ClipToImage(area);
    if (LockedImage::IsImage(destination))
        return CopyToLibraryImage(destination, source, clipped, status);

    const ImageLayout target = DestinationLayout(destinationRowPixels, status);
    const size_t start = offsets == BufferOffsets::Apply ? target.ImageOffset() : 0;
    if (!IsError(status))
        CopyPixels(static_cast<uint8_t*>(destination) + start, target.rowPixels, source, clipped);
}

Rect VORAAcqUnit::ClipToImage(const Rect& area) const
{
    return area.Intersection(Rect::Of({.width = layout_.width, .height = layout_.height}));
}

ImageLayout VORAAcqUnit::DestinationLayout(uint32_t destinationRowPixels, Status& status) const
{
    ImageLayout target = layout_;
    target.rowPixels = destinationRowPixels != 0 ? destinationRowPixels : layout_.rowPixels;
    target.bufferXOffset = GetU32(KRO_ATTR_XOFF_BUFFER, status);
    target.bufferYOffset = GetU32(KRO_ATTR_YOFF_BUFFER, status);
    return target;
}

// Up to the last pixel of the area's last row, which the copy writes no further than. Counted in 64 bits, as
// a caller's row length may be anything.
uint64_t VORAAcqUnit::CountDestinationBytes(const Rect& area, uint32_t destinationRowPixels,
                                            BufferOffsets offsets, Status& status) const
{
    const Rect clipped = ClipToImage(area);
    const ImageLayout target = DestinationLayout(destinationRowPixels, status);
    if (clipped.IsEmpty())
        return 0;
    const auto offsetOf = [&](uint64_t x, uint64_t y) {
        return (y * target.rowPixels + x) * target.bytesPerPixel;
    };
    const uint64_t start =
        offsets == BufferOffsets::Apply ? offsetOf(target.bufferXOffset, target.bufferYOffset) : 0;
    return start + offsetOf(clipped.width, clipped.height - 1);
}

// The image is cut to the area, so it has no room for the buffer offsets.
void VORAAcqUnit::CopyToLibraryImage(void* destination, const void* source, const Rect& area, Status& status)
{
    const uint32_t imageType = GetU32(KRO_ATTR_IMAGE_TYPE, status);
    const uint32_t bitDepth = GetU32(KRO_ATTR_BITS_PER_COMPONENT, status);
    LockedImage image(destination, status);
    image.Reshape(area.width, area.height, imageType, bitDepth, status);
    if (area.width == 0)
        return;
    void* firstPixel = image.GetFirstPixel(status);
    if (!IsError(status))
        CopyPixels(firstPixel, image.GetLineWidth(), source, area);
}

void VORAAcqUnit::CopyPixels(void* destination, uint32_t destinationRowPixels, const void* source,
                             Rect area) const
{
    const size_t pixelBytes = layout_.bytesPerPixel;
    CopyRows(static_cast<uint8_t*>(destination), destinationRowPixels * pixelBytes,
             static_cast<const uint8_t*>(source) + layout_.OffsetOf(area.left, area.top),
             layout_.rowPixels * pixelBytes, area.width * pixelBytes, area.height);
}

void VORAAcqUnit::Grab(BufferNumber requested, void* destination, BufferNumber& actual,
                       uint32_t& elementIndex, OverwriteMode mode, Status& status)
{
    CopyBufferArea(requested, kWholeImage, destination, layout_.rowPixels, actual, elementIndex, mode,
                   status);
}

void VORAAcqUnit::CopyAreaByIndex(uint32_t bufferIndex, const Rect& area, void* destination,
                                  uint32_t destinationRowPixels, Status& status)
{
    if (!validated_)
        SetError(status, KRO_ERR_BUFFER_NOT_AVAILABLE);
    if (IsError(status))
        return;

    const RingContents ring{validated_->GetLastIndex(), GetLastBufferNum(status)};
    const BufferNumber requested =
        bufferIndex < ring.size ? ring.LatestAt(bufferIndex) : BufferNumber::None();
    if (requested.IsNone())
        return SetError(status, KRO_ERR_BUFFER_OVERWRITTEN);

    BufferNumber actual;
    uint32_t elementIndex = 0;
    CopyBufferArea(requested, area, destination, destinationRowPixels, actual, elementIndex,
                   OverwriteMode::GetNextIteration, status);
}

void VORAAcqUnit::CopyBufferByIndex(uint32_t bufferIndex, void* destination, Status& status)
{
    CopyAreaByIndex(bufferIndex, kWholeImage, destination, layout_.rowPixels, status);
}

} // namespace zkvora
