// Waiting for acquired images, examining them in place and copying them.

#include "User/Board/VORAAcqUnit.h"
#include "User/Buffer/BufferManager.h"
#include "User/Interface/Acquisition/ImageBuffers.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/host.h>
#include <zkvora/private.h>

#include <cstring>

using namespace zkvora;

namespace {

/// The buffer that an operation took. Callers are told 0 when it did not get as far as choosing one.
struct Taken {
    BufferNumber number{0};
    uint32_t index = 0;
};

void WaitForBuffer(VORAAcqUnit& unit, BufferNumber number, uint32_t timeout, Status& status)
{
    if (timeout == KRO_WAIT_FRAME_TIMEOUT)
        timeout = unit.GetAttributeValue<uint32_t>(KRO_ATTR_FRAMEWAIT_MSEC, status);
    unit.WaitForBuffer(number, timeout, true, status);
}

/// The wait gives up the board, and another thread may then free a destination of the driver's, also by
/// closing the camera that it belongs to. Held from before the wait, it stays in the manager's table, freed
/// or live, until the copy has checked it again and written it; one that was freed before is refused before
/// the wait, since a close during the wait could take it out of the table.
BufferManager::Hold WaitForNextIfAcquiring(VORAAcqUnit& unit, const void* destination, Status& status)
{
    BufferManager::Hold held = HoldBeforeWait(destination, status);
    if (!IsError(status) && unit.IsAcquiring())
        WaitForBuffer(unit, unit.GetLastBufferNum(status).Successor(), KRO_WAIT_FRAME_TIMEOUT, status);
    return held;
}

void* Examine(VORAAcqUnit& unit, uint32_t bufferNumber, Taken& taken, Status& status)
{
    BufferNumber requested(bufferNumber);
    return reinterpret_cast<void*>(
        unit.ExtractBuffer(requested, taken.number, taken.index, OverwriteMode::GetNewest, status));
}

/// The index reaches the caller only where the copy writes it.
template <class Copy>
void CopyAndReport(uint32_t* actualNumber, uint32_t* actualIndex, Copy copy)
{
    Taken taken;
    copy(taken.number, actualIndex ? *actualIndex : taken.index);
    StoreIfWanted(actualNumber, taken.number.Value());
}

} // namespace

int32_t kroSessionWaitBuffer(KroSessionId session, uint32_t bufferNumber, uint32_t timeout)
{
    // A unit that was stepped down to Created lacks the attributes that the wait reads, and says so.
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) {
            WaitForBuffer(unit, BufferNumber::Wrap(bufferNumber), timeout, status);
        },
        kInAnyState);
}

int32_t kroSessionExamineBuffer2(KroSessionId session, uint32_t bufferNumber, uint32_t* actualNumber,
                                 void** buffer)
{
    if (AnyNull(actualNumber, buffer))
        return KRO_ERR_INVALID_ARGUMENT;
    // A unit that was stepped down to Created has no acquisition to examine, and says so.
    const auto examine = [&](VORAAcqUnit& unit, Status& status) {
        Taken taken;
        *buffer = Examine(unit, bufferNumber, taken, status);
        *actualNumber = taken.number.Value();
    };
    return WithAcqUnit(session, Access::Write, examine, kInAnyState);
}

int32_t kroSessionExamineBuffer(KroSessionId session, uint32_t bufferNumber, uint32_t* actualNumber,
                                void** buffer)
{
    return kroSessionExamineBuffer2(session, bufferNumber, actualNumber, buffer);
}

int32_t kroExtractBuffer_dotNET(KroSessionId session, uint32_t bufferNumber, uint32_t* actualNumber,
                                uint32_t* bufferIndex)
{
    if (AnyNull(actualNumber, bufferIndex))
        return KRO_ERR_INVALID_ARGUMENT;
    *actualNumber = 0;
    *bufferIndex = 0;
    const auto extract = [&](VORAAcqUnit& unit, Status& status) {
        Taken taken;
        Examine(unit, bufferNumber, taken, status);
        if (!IsError(status)) {
            *actualNumber = taken.number.Value();
            *bufferIndex = taken.index;
        }
    };
    return WithAcqUnit(session, Access::Write, extract, kInAnyState);
}

int32_t kroSessionReleaseBuffer(KroSessionId session)
{
    return WithAcqUnit(session, Access::Write,
                       [](VORAAcqUnit& unit, Status& status) { unit.ReleaseBuffer(status); });
}

int32_t kroSessionCopyBuffer(KroSessionId session, uint32_t bufferIndex, void* destination,
                             uint32_t waitForNext)
{
    if (NamesNoMemory(destination))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(session, Access::Write, [&](VORAAcqUnit& unit, Status& status) {
        const BufferManager::Hold held =
            waitForNext ? WaitForNextIfAcquiring(unit, destination, status) : BufferManager::Hold();
        unit.CopyBufferByIndex(bufferIndex, destination, status);
    });
}

int32_t kroSessionCopyArea(KroSessionId session, uint32_t bufferIndex, uint32_t top, uint32_t left,
                           uint32_t height, uint32_t width, void* destination, uint32_t rowPixels,
                           uint32_t waitForNext)
{
    if (NamesNoMemory(destination))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(session, Access::Write, [&](VORAAcqUnit& unit, Status& status) {
        const Rect area = Rect::Area({.left = left, .top = top, .width = width, .height = height});
        const BufferManager::Hold held =
            waitForNext ? WaitForNextIfAcquiring(unit, destination, status) : BufferManager::Hold();
        unit.CopyAreaByIndex(bufferIndex, area, destination, rowPixels, status);
    });
}

int32_t kroSessionCopyBufferByNumber(KroSessionId session, uint32_t bufferNumber, void* destination,
                                     uint32_t overwriteMode, uint32_t* actualNumber, uint32_t* actualIndex)
{
    if (NamesNoMemory(destination))
        return KRO_ERR_INVALID_ARGUMENT;
    const auto copy = [&](VORAAcqUnit& unit, Status& status) {
        CopyAndReport(actualNumber, actualIndex, [&](BufferNumber& number, uint32_t& index) {
            unit.Grab(BufferNumber(bufferNumber), destination, number, index, OverwriteMode{overwriteMode},
                      status);
        });
    };
    // A unit that was stepped down to Created lacks the attributes that say where the image is, and says so.
    return WithAcqUnit(session, Access::Write, copy,
                       {.unknownId = bufferNumber == KRO_BUFFER_NONE ? KRO_ERR_BUFFER_OVERWRITTEN
                                                                     : KRO_ERR_INVALID_INTERFACE,
                        .acceptCreated = true});
}

int32_t zkvorauSessionCopyBufferByNumber(KroSessionId session, uint32_t bufferNumber, void* destination,
                                         uint32_t* actualNumber, uint32_t* actualIndex)
{
    return kroSessionCopyBufferByNumber(session, bufferNumber, destination, KRO_OVERWRITE_GET_OLDEST,
                                        actualNumber, actualIndex);
}

int32_t kroSessionCopyAreaByNumber(KroSessionId session, uint32_t bufferNumber, uint32_t top, uint32_t left,
                                   uint32_t height, uint32_t width, void* destination, uint32_t rowPixels,
                                   uint32_t overwriteMode, uint32_t* actualNumber, uint32_t* actualIndex)
{
    if (NamesNoMemory(destination))
        return KRO_ERR_INVALID_ARGUMENT;
    const auto copy = [&](VORAAcqUnit& unit, Status& status) {
        const Rect area = Rect::Area({.left = left, .top = top, .width = width, .height = height});
        CopyAndReport(actualNumber, actualIndex, [&](BufferNumber& number, uint32_t& index) {
            unit.CopyBufferArea(BufferNumber(bufferNumber), area, destination, rowPixels, number, index,
                                OverwriteMode{overwriteMode}, status);
        });
    };
    return WithAcqUnit(session, Access::Write, copy, kInAnyState);
}

int32_t zkvorauSessionGetOnboardBuffer(KroSessionId session, uint32_t bufferNumber, uint32_t* actualNumber,
                                       void* destination)
{
    if (!actualNumber || NamesNoMemory(destination))
        return KRO_ERR_INVALID_ARGUMENT;
    // A unit that was stepped down to Created lacks the attribute that says where it acquires, and says so.
    const auto transfer = [&](VORAAcqUnit& unit, Status& status) {
        BufferNumber requested = BufferNumber::Wrap(bufferNumber);
        Taken taken;
        // Held through the transfer's wait, as a copy's destination is, and checked after it.
        const BufferManager::Hold kept = HoldBeforeWait(destination, status);
        unit.TransferOnboardBuffer(requested, taken.number, taken.index, OverwriteMode::GetOldest, status);
        *actualNumber = taken.number.Value();
        const uint32_t size = unit.CalcImageGeometry(status);
        const BufferManager::Hold held = HoldDestination(destination, size, status);
        if (!IsError(status))
            std::memmove(destination, reinterpret_cast<const void*>(unit.GetOnboardBuffer()), size);
    };
    return WithAcqUnit(session, Access::Write, transfer, kInAnyState);
}

int32_t kroSessionGetLostFramesList(KroSessionId session, uint32_t numbers[], uint32_t capacity)
{
    if (!numbers)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(session, Access::Read, [&](VORAAcqUnit& unit, Status& status) {
        unit.GetLostFrames(reinterpret_cast<BufferNumber*>(numbers), capacity, status);
    });
}
