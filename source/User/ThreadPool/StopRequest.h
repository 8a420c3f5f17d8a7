#pragma once

#include "Shared/Status.h"
#include "Shared/Sync.h"
#include "User/ThreadPool/ThreadPoolRequest.h"

#include <atomic>

namespace zkvora {

class VORAAcqUnit;

/// Watches a running acquisition for its end. The unit owns it and queues it anew at every Run. It holds the
/// board whenever it is not blocked, and the unit's way down ends its wait, so it never outlives either.
class AcquisitionWatchRequest : public ThreadPoolRequest {
public:
    AcquisitionWatchRequest(VORAAcqUnit& unit, Status& status);

    /// Queues the request and lends the caller's hold of the board to its worker, so that the wait is in
    /// place on return and cannot miss the end. Does nothing on an error status.
    void Start(Status& status);

    void Perform() final;

protected:
    virtual void Watch(Status& status) = 0;

    VORAAcqUnit& unit_;

private:
    uint32_t WaitForWorker();

    std::atomic<uint32_t> workerThreadId_{0};
    AutoResetEvent workerStarted_;
    Status outcome_ = 0; ///< of the last watch; guarded by the board
};

/// Moves the unit to Stopped when its acquisition ends by itself or breaks off.
class StopRequest : public AcquisitionWatchRequest {
public:
    using AcquisitionWatchRequest::AcquisitionWatchRequest;

private:
    void Watch(Status& status) override;
};

/// After an end-of-acquisition trigger, waits for the last buffer and then sets the unit's StopRequest going.
class StopTriggerRequest : public AcquisitionWatchRequest {
public:
    using AcquisitionWatchRequest::AcquisitionWatchRequest;

private:
    void Watch(Status& status) override;
};

} // namespace zkvora
