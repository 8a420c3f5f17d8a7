// Work that the graphical environment starts and does not wait for.

#include "Shared/Rect.h"
#include "Shared/Unloading.h"
#include "User/Board/BoardRef.h"
#include "User/Board/BoundOpen.h"
#include "User/Board/PublicId.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Interface/Acquisition/SignalWaits.h"
#include "User/Interface/Bridges/FendryHelper.h"
#include "User/Interface/ExportFrame.h"
#include "User/ThreadPool/ThreadPool.h"
#include "User/TriggerDrive/SignalConversion.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

template <class Request, class... Arguments>
int32_t Queue(uint32_t id, const KroOccurrence* occurrence, const Arguments&... arguments)
{
    if (!occurrence)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status& status) {
        const OccurrenceRequest::Target target{FendryHelper::singleton, id, *occurrence,
                                               VORABoard::OpenNumberOf(id)};
        OccurrenceRequest::Submit(std::make_unique<Request>(target, arguments...), status);
    });
}

struct RestoreRecord {
    uint32_t channel;
    uint32_t horizontalScale;
    uint32_t verticalScale;
    Rect::Extent region;
};

void PopScalingAndROI(KroSessionId session, const RestoreRecord& saved)
{
    WithBoard(session, Access::Write, [&](BoardRef&, Status&) {
        kroSetAttribute2(session, KRO_ATTR_CHANNEL, saved.channel);
        kroSetAttribute2(session, KRO_ATTR_HSCALE, saved.horizontalScale);
        kroSetAttribute2(session, KRO_ATTR_VSCALE, saved.verticalScale);
        const Rect::Extent& region = saved.region;
        zkvorauSessionConfigureROIInternal(session, region.top, region.left, region.height, region.width);
    });
}

/// Puts settings back once the acquisition is over. It deletes itself, and its record with it, also at an
/// unload, when a callback would not be called. The settings are those of one open, and go to no later one.
class RestoreRequest final : public ThreadPoolRequest {
public:
    RestoreRequest(KroSessionId session, uint64_t open, const RestoreRecord& saved)
        : session_(session), open_(open), saved_(saved)
    {}

    void Perform() override
    {
        const std::unique_ptr<RestoreRequest> self(this);
        const BoundOpen bound(session_, open_, BoundOpen::Kind::Request);
        kroSessionWaitSignal(session_, KRO_INTERNAL_ACQUISITION_DONE, KRO_SIGNAL_STATE_RISING,
                             KRO_WAIT_FOREVER);
        if (!IsUnloading())
            PopScalingAndROI(session_, saved_);
    }

private:
    const KroSessionId session_;
    const uint64_t open_;
    const RestoreRecord saved_;
};

} // namespace

int32_t kroSessionWaitSignalWithOccur2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t identifier,
                                       KRO_SIGNAL_STATE state, uint32_t timeout, uint32_t keepResult,
                                       uint32_t once, const KroOccurrence* occurrence)
{
    if (!occurrence)
        return KRO_ERR_INVALID_ARGUMENT;
    // Without a result to fetch, a wait could tell of its failure only by setting the occurrence, which says
    // that the signal came.
    if (!keepResult) {
        const auto check = [&](VORAAcqUnit& unit, Status& status) {
            RequireWaitableSignal(unit, {type, identifier}, status);
        };
        const int32_t refusal = WithAcqUnit(session, Access::Read, check, kInAnyState);
        if (IsError(refusal))
            return refusal;
    }
    return Queue<WaitSignalRequest>(PublicId::InterfaceIdOf(session), occurrence,
                                    WaitSignalRequest::Signal{type, identifier, state}, timeout,
                                    keepResult != 0, once != 0);
}

int32_t kroSessionWaitSignalWithOccur(KroSessionId session, uint32_t signal, KRO_SIGNAL_STATE state,
                                      uint32_t timeout, uint32_t keepResult, uint32_t once,
                                      const KroOccurrence* occurrence)
{
    Status status = KRO_SUCCESS;
    const Signal named = FromLegacySignal(signal, status);
    if (IsError(status))
        return status;
    return kroSessionWaitSignalWithOccur2(session, named.type, named.identifier, state, timeout, keepResult,
                                          once, occurrence);
}

int32_t kroSessionWaitBufferWithOccur(KroSessionId session, uint32_t bufferNumber, uint32_t timeout,
                                      const KroOccurrence* occurrence)
{
    return Queue<WaitBufferRequest>(session, occurrence, bufferNumber, timeout);
}

int32_t kroSessionExamineBufferWithOccur(KroSessionId session, uint32_t bufferNumber, uint32_t overwriteMode,
                                         const KroOccurrence* occurrence)
{
    return Queue<ExamineBufferRequest>(session, occurrence, BufferNumber(bufferNumber),
                                       OverwriteMode{overwriteMode});
}

int32_t kroSessionCopyAreaWithOccur2(KroSessionId session, uint32_t bufferNumber, uint32_t top, uint32_t left,
                                     uint32_t height, uint32_t width, KroHostImage* image, void* destination,
                                     uint32_t rowPixels, uint32_t overwriteMode,
                                     const KroOccurrence* occurrence)
{
    const Rect area = Rect::Area({.left = left, .top = top, .width = width, .height = height});
    return Queue<CopyBufferRequest>(session, occurrence, BufferNumber(bufferNumber), area,
                                    CopyBufferRequest::Destination{image, destination, rowPixels},
                                    OverwriteMode{overwriteMode});
}

int32_t kroSessionCopyAreaWithOccur(KroSessionId session, uint32_t bufferNumber, uint32_t top, uint32_t left,
                                    uint32_t height, uint32_t width, void* destination, uint32_t rowPixels,
                                    uint32_t overwriteMode, const KroOccurrence* occurrence)
{
    return kroSessionCopyAreaWithOccur2(session, bufferNumber, top, left, height, width, nullptr, destination,
                                        rowPixels, overwriteMode, occurrence);
}

int32_t kroGetOccurData(const KroOccurrence* occurrence, uint32_t* bufferNumber, uint32_t* bufferIndex,
                        KroHostImage* image, uint32_t* notReady)
{
    if (AnyNull(occurrence, bufferNumber, bufferIndex, notReady))
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status& status) {
        const auto request = FendryHelper::singleton.TakeFinishedRequest(*occurrence);
        *notReady = !request;
        if (!request)
            return SetError(status, KRO_ERR_OCCURRENCE_NOT_READY);

        const OccurrenceRequest::Results& results = request->GetResults();
        status = results.status;
        *bufferNumber = results.number.Value();
        *bufferIndex = results.index;
        if (results.image && image)
            results.image->ToHostImage(AsHostImage(image), status);
    });
}

int32_t kroSessionCancelOccurrences(KroSessionId session, uint32_t fire)
{
    return AdmittedExport([&]() -> int32_t {
        FendryHelper::singleton.CancelOccurrences(PublicId::InterfaceIdOf(session), fire != 0);
        return KRO_SUCCESS;
    });
}

int32_t kroPopScalingAndROIOnFinished_FD(KroSessionId session, uint32_t channel, uint32_t horizontalScale,
                                         uint32_t verticalScale, uint32_t height, uint32_t left, uint32_t top,
                                         uint32_t width)
{
    const RestoreRecord saved{channel,
                              horizontalScale,
                              verticalScale,
                              {.left = left, .top = top, .width = width, .height = height}};
    return WithBoard(session, Access::Write, [&](BoardRef& board, Status& status) {
        // A wait that fails at once would put the settings back before the acquisition has even begun.
        RequireWaitableSignal(board.GetAcqUnit(), {KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_DONE},
                              status);
        if (IsError(status))
            return;
        auto request = std::make_unique<RestoreRequest>(session, board.GetAcqUnit().GetOpenNumber(), saved);
        EnqueueRequest(*request, status);
        if (!IsError(status))
            static_cast<void>(request.release()); // The pool owns it now.
    });
}
