/*
 * Runs queued requests on worker threads that are added as they are needed. Enqueue makes sure
 * that a worker is free, queues the request and raises the semaphore; a worker wakes in
 * TakeRequest, takes the oldest request and performs it outside the lock. The idle count ties the
 * two sides together: Enqueue lowers it to claim a worker, and the worker raises it again after
 * Perform.
 */
#include "User/ThreadPool/ThreadPool.h"

#include "Shared/Allocation.h"
#include "Shared/ModuleInstance.h"

namespace zkvora {
namespace {

constexpr uint32_t kInitialWorkers = 2;

ModuleInstance<ThreadPool> singleton;

} // namespace

void ThreadPool::Initialize(Status& status)
{
    singleton.Create(status);
}

void ThreadPool::Shutdown()
{
    singleton.Destroy();
}

ThreadPool::ThreadPool(Status& status) : mutex_(status), requestSemaphore_({}, status)
{
    // A pool that starts short of workers makes up for it when requests come.
    Status dropped = status;
    for (uint32_t i = 0; i < kInitialWorkers; ++i)
        StartThread(dropped);
}

ThreadPool::~ThreadPool()
{
    Close();
    while (!workers_.empty())
        workers_.pop_back();
}

void ThreadPool::Enqueue(ThreadPoolRequest& request, Status& status)
{
    const SyncLock guard(mutex_);
    if (closed_)
        SetError(status, KRO_ERR_NOT_INITIALIZED);
    if (idleCount_ < 1)
        StartThread(status);
    if (IsError(status))
        return;

    CatchOutOfMemory(status, [&] {
        // The push goes first because it can run out of memory; a failure then leaves the idle
        // count and the semaphore as they were.
        queue_.push_back(&request);
        --idleCount_;
        requestSemaphore_.Release();
    });
}

uint32_t ThreadPool::GetNumWorkers()
{
    const SyncLock guard(mutex_);
    return static_cast<uint32_t>(workers_.size());
}

void ThreadPool::StartThread(Status& status)
{
    // Room first: a worker that has started cannot be taken back.
    CatchOutOfMemory(status, [&] { workers_.reserve(workers_.size() + 1); });
    if (ThreadHandle worker = zkvora::StartThread(*this, status)) {
        workers_.push_back(std::move(worker));
        ++idleCount_;
    }
}

void ThreadPool::threadMain(iThreadController*)
{
    while (ThreadPoolRequest* const request = TakeRequest()) {
        Status dropped = 0;
        CatchOutOfMemory(dropped, [&] { request->Perform(); });
        ++idleCount_;
    }
}

// Null tells the worker to end.
ThreadPoolRequest* ThreadPool::TakeRequest()
{
    requestSemaphore_.Wait();
    const SyncLock guard(mutex_);
    if (queue_.empty())
        return nullptr;
    ThreadPoolRequest* const request = queue_.front();
    queue_.pop_front();
    return request;
}

void ThreadPool::Close()
{
    const SyncLock guard(mutex_);
    closed_ = true;
    // Requests still queued run before the workers end, since null comes only from an empty queue.
    // With two requests queued and three workers, the five counts give two requests and then three
    // nulls, one for each worker.
    for (size_t i = 0; i < workers_.size(); ++i)
        requestSemaphore_.Release();
}

void EnqueueRequest(ThreadPoolRequest& request, Status& status)
{
    if (ThreadPool* const pool = singleton.Get())
        pool->Enqueue(request, status);
    else
        SetError(status, KRO_ERR_NOT_INITIALIZED);
}

} // namespace zkvora
