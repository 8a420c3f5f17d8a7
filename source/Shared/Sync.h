// Owning handles for the platform's sync objects, one class for each kind.
//
// A constructor that takes a status opens the object whatever the status holds and reports a failure there;
// the object's operations then do nothing and its waits fail. A constructor without one throws
// std::bad_alloc.
#pragma once

#include "Platform/Sync.h"
#include "Shared/Status.h"

#include <utility>

namespace zkvora {

class SyncObject {
public:
    SyncObject(SyncObject&& other) noexcept : sync_(std::exchange(other.sync_, nullptr)) {}
    SyncObject& operator=(SyncObject&& other) noexcept
    {
        std::swap(sync_, other.sync_);
        return *this;
    }
    ~SyncObject() { syncClose(sync_); }

    bool IsOpen() const { return sync_ != nullptr; }
    iSync* Get() const { return sync_; }

protected:
    explicit SyncObject(const iSync::tParam& param);
    SyncObject(const iSync::tParam& param, Status& status) : sync_(syncOpen(param, &status)) {}
    explicit SyncObject(iSync* sync) : sync_(sync) {}

    bool Acquire(uint32_t timeoutMs, Status* status) const;
    void Release() const
    {
        if (sync_)
            sync_->release(nullptr);
    }

private:
    iSync* sync_;
};

/// Take it with a SyncLock. `Lock` and `Unlock` serve holds that no scope matches.
template <iSync::tKind Kind>
class BasicMutex : public SyncObject {
public:
    BasicMutex() : SyncObject({.kind = Kind}) {}
    explicit BasicMutex(Status& status) : SyncObject({.kind = Kind}, status) {}

    void Lock() const { Acquire(kWaitForever, nullptr); }
    void Unlock() const { Release(); }
};

using Mutex = BasicMutex<iSync::tKind::Mutex>;
using ReentrantMutex = BasicMutex<iSync::tKind::ReentrantMutex>;

/// What semaphores and events share: a thread can wait on them, and the kernel half can signal them.
class Waitable : public SyncObject {
public:
    /// False when the time ran out. It waits whatever the status holds.
    bool Wait(uint32_t timeoutMs, Status& status) const { return Acquire(timeoutMs, &status); }
    bool Wait(uint32_t timeoutMs = kWaitForever) const { return Acquire(timeoutMs, nullptr); }

    iSync::tKernelToken GetKernelToken(Status& status) const;

protected:
    using SyncObject::SyncObject;
};

class Semaphore : public Waitable {
public:
    struct Counts {
        uint32_t initial = 0;
        uint32_t maximum = iSync::tParam{}.maximumCount;
    };

    Semaphore() : Semaphore(Counts{}) {}
    explicit Semaphore(Counts counts) : Waitable(Param(counts)) {}
    Semaphore(Counts counts, Status& status) : Waitable(Param(counts), status) {}

    using SyncObject::Release;

private:
    static iSync::tParam Param(Counts counts)
    {
        return {iSync::tKind::Semaphore, counts.initial, counts.maximum};
    }
};

template <iSync::tKind Kind>
class BasicEvent : public Waitable {
public:
    BasicEvent() : Waitable({.kind = Kind}) {}
    explicit BasicEvent(Status& status) : Waitable({.kind = Kind}, status) {}
    /// The kernel half's handle on an event of the user half.
    BasicEvent(iSync::tKernelToken token, Status& status) : Waitable(syncOpen(token, &status)) {}

    void Set() const { Release(); }
    void Reset() const
    {
        if (IsOpen())
            Get()->reset(nullptr);
    }
};

using AutoResetEvent = BasicEvent<iSync::tKind::AutoResetEvent>;
using ManualResetEvent = BasicEvent<iSync::tKind::ManualResetEvent>;

/// Holds a sync object until the end of its scope. When the acquire fails it holds nothing.
class SyncLock {
public:
    explicit SyncLock(iSync* sync, Status* status = nullptr, uint32_t timeoutMs = kWaitForever)
        : held_(sync && sync->acquire(timeoutMs, status) ? sync : nullptr)
    {}
    template <iSync::tKind Kind>
    explicit SyncLock(const BasicMutex<Kind>& mutex) : SyncLock(mutex.Get())
    {}
    SyncLock(const SyncLock&) = delete;
    SyncLock& operator=(const SyncLock&) = delete;
    ~SyncLock() { Unlock(); }

    /// Lets go before the scope ends.
    void Unlock()
    {
        if (iSync* sync = std::exchange(held_, nullptr))
            sync->release(nullptr);
    }

private:
    iSync* held_;
};

} // namespace zkvora
