// A session's state and progress, the waits for one fixed signal, and attribute files.

#include "Shared/Allocation.h"
#include "Shared/File.h"
#include "User/Attribute/AttributeValues.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

/// None while nothing has been acquired, whatever the reason.
BufferNumber GetLastBufferIfAny(VORAAcqUnit& unit)
{
    Status status = KRO_SUCCESS;
    const BufferNumber last = unit.GetLastBufferNum(status);
    return IsError(status) || !unit.GetValidatedList() ? BufferNumber::None() : last;
}

uint32_t FindElementOf(BufferNumber number, const ValidatedList& list, Status& status)
{
    const uint32_t activeCount = std::max(list.GetLastIndex(), 1u);
    return list.FindElementIndex(number.Value() % activeCount, status);
}

/// The board's attributes and then the unit's, as an attribute file holds them. The text is made whole
/// before the file is touched, so that the file is replaced as every store replaces its file, never left
/// half written.
std::optional<std::string> AttributeText(const VORAAcqUnit& unit, Status& status)
{
    const File draft(std::tmpfile());
    if (!draft) {
        SetError(status, KRO_ERR_FILE_WRITE);
        return std::nullopt;
    }
    unit.GetBoard().WriteAttributes(draft.get(), status);
    unit.WriteAttributes(draft.get(), status);
    std::rewind(draft.get());
    std::optional<std::string> text = IsError(status) ? std::nullopt : ReadToEnd(draft.get());
    if (!text)
        SetError(status, KRO_ERR_FILE_WRITE);
    return text;
}

/// A file that breaks off, or that memory runs out for half-way, is refused whole, so what it gave before is
/// taken back. A value that an attribute refuses, or an id that the unit lacks, is reported while the rest is
/// read.
void ReadAttributeFile(VORAAcqUnit& unit, std::FILE* file, AttributeId kept, Status& status)
{
    AttributeMap& board = unit.GetBoard().GetAttributeMap();
    const AttributeValues boardValues(board, status);
    const AttributeValues unitValues(unit.GetAttributeMap(), status);
    if (IsError(status))
        return;
    bool whole = false;
    CatchOutOfMemory(status, [&] {
        const bool boardWhole = unit.GetBoard().ReadAttributes(file, status);
        whole = unit.ReadAttributes(file, status, kept) && boardWhole;
    });
    if (whole && !IsOutOfMemory(status))
        return;
    RunRegardless(status, [&](Status& own) {
        boardValues.PutBack(board, own);
        unitValues.PutBack(unit.GetAttributeMap(), own);
    });
}

int32_t WaitOneFrameFor(KroSessionId session, uint32_t signal)
{
    uint32_t timeout = 0;
    const Status status = kroGetAttribute(session, KRO_ATTR_FRAMEWAIT_MSEC, &timeout);
    return IsError(status) ? status : kroSessionWaitSignal(session, signal, KRO_SIGNAL_STATE_HIGH, timeout);
}

} // namespace

int32_t zkvorauChangeExecutionState(KroSessionId session, uint32_t state)
{
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) { unit.ChangeExecutionState(ExecutionState{state}, status); },
        kInAnyState);
}

int32_t zkvorauGetExecutionState(KroSessionId session, uint32_t* state)
{
    if (!state)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status&) { *state = static_cast<uint32_t>(unit.GetExecutionState()); },
        kInAnyState);
}

int32_t kroSessionStatus_v2(KroSessionId session, uint32_t* acquiring, uint32_t* lastBufferNumber,
                            uint32_t* lastBufferIndex)
{
    if (AnyNull(acquiring, lastBufferNumber, lastBufferIndex))
        return KRO_ERR_INVALID_ARGUMENT;
    // A unit that was stepped down to Created has acquired nothing, and lacks the attribute that tells
    // whether it acquires.
    const auto report = [&](VORAAcqUnit& unit, Status& status) {
        const BufferNumber last = GetLastBufferIfAny(unit);
        *lastBufferNumber = last.Value();
        *lastBufferIndex =
            last.IsNone() ? KRO_BUFFER_NONE : FindElementOf(last, *unit.GetValidatedList(), status);
        if (!IsError(status))
            status = kroGetAttribute(session, KRO_ATTR_ACQ_IN_PROGRESS, acquiring);
    };
    return WithAcqUnit(session, Access::Write, report, kInAnyState);
}

int32_t kroSessionStatus(KroSessionId session, uint32_t* acquiring, uint32_t* lastBufferIndex)
{
    uint32_t lastBufferNumber = 0;
    return kroSessionStatus_v2(session, acquiring, &lastBufferNumber, lastBufferIndex);
}

int32_t zkvorauWaitForBufferAcquired(KroSessionId session, uint32_t timeout, uint32_t bufferNumber)
{
    // A unit that was stepped down to Created lacks the attributes that the wait reads, and says so.
    return WithAcqUnit(
        session, Access::Read,
        [&](VORAAcqUnit& unit, Status& status) {
            unit.WaitForBufferAcquired(BufferNumber(bufferNumber), timeout, /*failIfLost=*/true, status);
        },
        kInAnyState);
}

int32_t zkvorauWaitForBufferTransferred(KroSessionId session, uint32_t bufferNumber)
{
    return WithAcqUnit(
        session, Access::Read,
        [&](VORAAcqUnit& unit, Status& status) {
            const auto timeout = unit.GetAttributeValue<uint32_t>(KRO_ATTR_FRAMEWAIT_MSEC, status);
            unit.WaitForBufferTransferred(BufferNumber(bufferNumber), timeout, /*failIfLost=*/true, status);
        },
        kInAnyState);
}

int32_t kroSessionWaitAqdone(KroSessionId session)
{
    return kroSessionWaitSignal(session, KRO_INTERNAL_ACQUISITION_DONE, KRO_SIGNAL_STATE_RISING,
                                KRO_WAIT_FOREVER);
}

int32_t kroSessionWait(KroSessionId session)
{
    return kroSessionWaitAqdone(session);
}

int32_t kroWaitFrameStart(KroSessionId session)
{
    return WaitOneFrameFor(session, KRO_INTERNAL_FRAME_START);
}

int32_t kroWaitFrameDone(KroSessionId session)
{
    return WaitOneFrameFor(session, KRO_INTERNAL_FRAME_DONE);
}

int32_t kroSessionWaitVblank(KroSessionId session)
{
    return kroWaitFrameDone(session);
}

int32_t kroWaitBuffComplete(KroSessionId session)
{
    return WaitOneFrameFor(session, KRO_INTERNAL_BUFFER_COMPLETE);
}

int32_t zkvorauWriteAttributes(KroSessionId session, const char* path)
{
    if (!path)
        return KRO_ERR_INVALID_ARGUMENT;
    // A unit that was stepped down to Created writes the board's attributes and none of its own.
    const auto write = [&](VORAAcqUnit& unit, Status& status) {
        if (unit.IsAcquiring())
            return SetError(status, KRO_ERR_ACQUIRING);
        const std::optional<std::string> text = AttributeText(unit, status);
        // Not held to a camera file's longest path: the file is read back from any path.
        if (text && !fileReplace(ResolveDataFilePath(path).c_str(), *text))
            SetError(status, KRO_ERR_FILE_WRITE);
    };
    return WithAcqUnit(session, Access::Write, write, kInAnyState);
}

int32_t zkvorauReadAttributes(KroSessionId session, const char* path)
{
    if (!path)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) {
            if (unit.GetExecutionState() != ExecutionState::Preinitialized)
                return SetError(status, KRO_ERR_NOT_PREINITIALIZED);
            const File file = OpenFileForReading(ResolveDataFilePath(path));
            if (!file)
                return SetError(status, KRO_ERR_FILE_READ);
            if (!IsOfReadableSize(file.get()))
                return SetError(status, KRO_ERR_INVALID_FILE);
            // Another camera's file names the camera file of that camera, where this one must not store.
            const std::optional<uint32_t> writer = AttributeMap::PeekNumber(file.get(), KRO_ATTR_GETSERIAL);
            Status dropped = 0;
            const bool isOwn = !writer || *writer == unit.GetBoard().GetAttributeValue<uint32_t>(
                                                         KRO_ATTR_GETSERIAL, dropped);
            ReadAttributeFile(unit, file.get(), isOwn ? 0 : KRO_ATTR_CH0_CAMERA_FILE, status);
        },
        kInAnyState);
}
