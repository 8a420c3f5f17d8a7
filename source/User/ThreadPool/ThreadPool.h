#pragma once

#include "Shared/Status.h"
#include "Shared/Sync.h"
#include "Shared/Thread.h"
#include "User/ThreadPool/ThreadPoolRequest.h"

#include <atomic>
#include <deque>
#include <vector>

namespace zkvora {

/// The workers that run asynchronous requests. Requests may block for ever, so each gets a worker of its own:
/// the pool grows when none is free and never shrinks. There is one from the module's start to its unload;
/// its mutex guards the queue and the workers.
class ThreadPool : private iThread {
public:
    static void Initialize(Status& status);
    /// Waits for every request to end, so the boards must have been closed, which ends their waits.
    static void Shutdown();

    explicit ThreadPool(Status& status);
    ~ThreadPool() override;

    /// On an error the request was not queued and stays with the caller.
    void Enqueue(ThreadPoolRequest& request, Status& status);

    uint32_t GetNumWorkers();

private:
    void StartThread(Status& status);
    void threadMain(iThreadController* controller) override;
    ThreadPoolRequest* TakeRequest();
    void Close();

    Mutex mutex_;
    Semaphore requestSemaphore_;        ///< one count per queued request, and one per worker that is to end
    std::atomic<int32_t> idleCount_{0}; ///< workers that no request has claimed
    bool closed_ = false;
    std::deque<ThreadPoolRequest*> queue_;
    std::vector<ThreadHandle> workers_;
};

/// Queues the request on the module's pool. On an error it was not queued and stays with the caller.
void EnqueueRequest(ThreadPoolRequest& request, Status& status);

} // namespace zkvora
