#include "User/ThreadPool/OccurrenceRequest.h"

#include "Platform/Thread.h"
#include "Shared/Allocation.h"
#include "Shared/Unloading.h"
#include "User/Board/BoundOpen.h"
#include "User/Board/CallsInFlight.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Buffer/BufferListContainer.h"
#include "User/ThreadPool/ThreadPool.h"

#include <zkvora/zkvora.h>

namespace zkvora {
namespace {

constexpr uint32_t kRepeatPauseMs = 5;

uint32_t SessionOf(uint32_t id, Status& status)
{
    uint32_t session = 0;
    if (!IsError(status))
        status = kroSessionFromInterface(id, &session);
    return session;
}

uint32_t InterfaceOf(uint32_t id, Status& status)
{
    uint32_t interfaceId = 0;
    if (!IsError(status))
        status = kroInterfaceFromSession(id, &interfaceId);
    return interfaceId;
}

} // namespace

OccurrenceRequest::OccurrenceRequest(const Target& target, bool keepResults, bool singleShot)
    : host_(target.host), id_(target.id), occurrence_(target.occurrence), open_(target.open),
      keepResults_(keepResults), repeats_(!keepResults && !singleShot)
{}

void OccurrenceRequest::Submit(std::unique_ptr<OccurrenceRequest> request, Status& status)
{
    if (IsError(status))
        return;
    request->host_.AddOccurrence(*request, status);
    EnqueueRequest(*request, status);
    if (IsError(status))
        request->host_.RemoveOccurrence(*request);
    else
        static_cast<void>(request.release());
}

void OccurrenceRequest::Perform()
{
    const BoundOpen bound(id_, open_, BoundOpen::Kind::Request);
    while (true) {
        CatchOutOfMemory(results_.status, [this] { Work(results_.status); });
        if (Conclude())
            return;
        if (StaysSatisfied())
            tThreadUtility::sleep(kRepeatPauseMs);
    }
}

// True when the request is over for its worker, and so may not be touched again. Work that succeeded just
// before its open was closed ends as work after the close would; the close waits for an occurrence that is
// being set as it ends the open.
bool OccurrenceRequest::Conclude()
{
    const CallsInFlight::Call call(id_, open_, results_.status);
    // A repeating request keeps no status, so an occurrence set after a failure would say that all went
    // well; and the next round would fail again at once.
    if (repeats_ && IsError(results_.status)) {
        Withdraw();
        return true;
    }
    return Complete();
}

bool OccurrenceRequest::Complete()
{
    const bool passesToHost = keepResults_;
    const bool fired = !IsUnloading() && host_.FireOccurrence(*this);
    if (fired && passesToHost)
        return true;
    if (fired && repeats_)
        return false;
    Withdraw();
    return true;
}

void OccurrenceRequest::Withdraw()
{
    host_.RemoveOccurrence(*this);
    delete this;
}

WaitSignalRequest::WaitSignalRequest(const Target& target, const Signal& signal, uint32_t timeout,
                                     bool keepResults, bool singleShot)
    : OccurrenceRequest(target, keepResults, singleShot), signal_(signal),
      timeout_(keepResults ? timeout : KRO_WAIT_FOREVER)
{}

void WaitSignalRequest::Work(Status& status)
{
    const uint32_t session = SessionOf(id_, status);
    if (!IsError(status))
        status = kroSessionWaitSignal2(session, signal_.type, signal_.identifier, signal_.state, timeout_);
}

bool WaitSignalRequest::StaysSatisfied() const
{
    return signal_.type == KRO_SIGNAL_INTERNAL && (signal_.identifier == KRO_INTERNAL_ACQUISITION_DONE ||
                                                   signal_.identifier == KRO_INTERNAL_ACQUISITION_RUNNING);
}

void WaitBufferRequest::Work(Status& status)
{
    const uint32_t session = SessionOf(id_, status);
    if (!IsError(status))
        status = kroSessionWaitBuffer(session, bufferNumber_, timeout_);
}

void CopyBufferRequest::Work(Status& status)
{
    // A request that keeps its results waits for the host to fetch them, and must not keep the memory.
    const BufferManager::Hold held = std::move(held_);
    if (NamesNoMemory(destination_.pixels))
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);

    const uint32_t interfaceId = InterfaceOf(id_, status);
    const uint32_t session = SessionOf(id_, status);
    uint32_t imageType = 0;
    if (!IsError(status))
        status = kroGetAttribute(session, KRO_ATTR_IMAGE_TYPE, &imageType);
    if (destination_.hostImage)
        host_.AddImage(interfaceId, destination_.hostImage, area_.width, area_.height, destination_.rowPixels,
                       imageType, status);
    if (IsError(status))
        return;

    CatchOutOfMemory(status, [&] { Copy(interfaceId, status); });

    // The image is free for the next copy however this one went.
    Status removal = 0;
    if (destination_.hostImage)
        host_.RemoveImage(interfaceId, destination_.hostImage, removal);
    MergeStatus(status, removal);
}

void CopyBufferRequest::Copy(uint32_t interfaceId, Status& status)
{
    const BoardRef board = VORABoard::LookupAndCatchUp(id_);
    if (!board)
        return SetError(status, ExplainMissingBoard(interfaceId));
    if (standsForNull_)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    using enum VORAAcqUnit::BufferOffsets;
    board.GetAcqUnit().CopyBufferArea(number_, area_, destination_.pixels, destination_.rowPixels,
                                      results_.number, results_.index, mode_, status,
                                      destination_.hostImage ? Ignore : Apply);
}

Status CopyBufferRequest::ExplainMissingBoard(uint32_t interfaceId) const
{
    if (number_.IsNone())
        return KRO_ERR_BUFFER_OVERWRITTEN;
    return FindBufferList(host_.GetBufList(interfaceId)) ? KRO_ERR_INVALID_INTERFACE
                                                         : KRO_ERR_INVALID_BUFFER_LIST;
}

void ExamineBufferRequest::Work(Status& status)
{
    const uint32_t interfaceId = InterfaceOf(id_, status);
    const uint32_t listId = host_.GetBufList(interfaceId);
    // The image to hand out is the host's, so without the host's list there is nothing to examine.
    if (listId == 0)
        SetError(status, KRO_ERR_INVALID_BUFFER_LIST);
    if (IsError(status))
        return;

    const BoardRef board = VORABoard::LookupAndCatchUp(id_);
    if (!board) {
        SessionOf(id_, status);
        return SetError(status, KRO_ERR_INVALID_INTERFACE);
    }

    board.GetAcqUnit().ExtractBuffer(number_, results_.number, results_.index, mode_, status);
    if (IsError(status))
        return;
    host_.SetBufferExtracted(interfaceId, true, status);
    results_.image = host_.GetBufferImage(listId, results_.index, status);
}

} // namespace zkvora
