#include "User/ThreadPool/StopRequest.h"

#include "Platform/Thread.h"
#include "Shared/Allocation.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/ThreadPool/ThreadPool.h"

namespace zkvora {

AcquisitionWatchRequest::AcquisitionWatchRequest(VORAAcqUnit& unit, Status& status)
    : unit_(unit), workerStarted_(status)
{}

void AcquisitionWatchRequest::Start(Status& status)
{
    // A request that a failed Run left waiting serves this acquisition as well.
    if (IsError(status) || workerThreadId_ != 0)
        return;
    outcome_ = 0;
    EnqueueRequest(*this, status);
    if (IsError(status))
        return;
    unit_.GetBoard().GetAccessManager().TransferAccess(WaitForWorker());

    // Nothing can have ended the wait yet, so an outcome means that it could not begin.
    MergeStatus(status, outcome_);
}

void AcquisitionWatchRequest::Perform()
{
    AccessManager& boardAccess = unit_.GetBoard().GetAccessManager();
    workerThreadId_ = tThreadUtility::getCurrentThreadId();
    workerStarted_.Set();

    const ScopedAccess access(boardAccess);
    Status status = 0;
    CatchOutOfMemory(status, [&] { Watch(status); });
    outcome_ = status;
    workerThreadId_ = 0;
}

uint32_t AcquisitionWatchRequest::WaitForWorker()
{
    workerStarted_.Wait();
    return workerThreadId_;
}

void StopRequest::Watch(Status& status)
{
    unit_.WaitForPrimaryEngineStopped(KRO_WAIT_FOREVER, status);

    // The engine's own stop can arrive just as a caller announces one; that caller then finishes the job.
    const bool endedByCaller =
        status == KRO_ERR_NOT_INITIALIZED || status == KRO_ERR_BUFFER_NOT_AVAILABLE || unit_.IsInTransition();
    if (unit_.IsAcquiring() && !endedByCaller)
        unit_.ChangeExecutionState(ExecutionState::Stopped, status);
}

void StopTriggerRequest::Watch(Status& status)
{
    unit_.WaitForAcquisitionEngineStopped(KRO_WAIT_FOREVER, status);
    if (IsError(status))
        return;

    BufferNumber last = unit_.GetLastAcquiredBufferNum(status);
    unit_.WaitForBuffer(last, KRO_WAIT_FOREVER, true, status);
    if (!IsError(status))
        unit_.NotifyAcquisitionEngineStopped();
}

} // namespace zkvora
