#pragma once

#include <atomic>
#include <cstdint>

inline constexpr uint32_t kWaitForever = 0xFFFFFFFF;

using tSyncAtomicU32 = std::atomic<uint32_t>;
using tSyncAtomicI32 = std::atomic<int32_t>;

/// A mutex, semaphore or event. Its operations run whatever the status holds, allocate nothing, and make no
/// system call unless a thread has to block or be woken. A thread that waits for a mutex lends its priority
/// to the holder until it is let go, also through a chain of holders that wait for other mutexes, so that a
/// thread of middle priority cannot hold a waiter of high priority off.
class iSync {
public:
    enum class tKind : uint32_t {
        Mutex,            ///< Released by the thread that acquired it, which must not acquire it again.
        ReentrantMutex,   ///< Its holder may acquire it again.
        Semaphore,        ///< Each release admits one acquire.
        AutoResetEvent,   ///< Sets coalesce; one acquire takes the event and clears it.
        ManualResetEvent, ///< Stays set until it is reset.
    };

    /// Names a semaphore or event of the user half so that the kernel half can open it. Id 0 names none.
    struct tKernelToken {
        uint32_t id = 0;
        uint32_t process = 0;
    };

    struct tParam {
        tKind kind = tKind::Mutex;
        uint32_t initialCount = 0;
        uint32_t maximumCount = 0x7FFFFFFF;
    };

    /// Locks or waits. False, with kStatusTimeout, when the time runs out first.
    virtual bool acquire(uint32_t timeoutMs, int32_t* status) noexcept = 0;
    /// Unlocks a mutex, counts a semaphore up or sets an event.
    virtual void release(int32_t* status) noexcept = 0;
    void set(int32_t* status) noexcept { release(status); }
    /// Clears an event or empties a semaphore.
    virtual void reset(int32_t* status) noexcept = 0;
    virtual tKernelToken getKernelToken(int32_t* status) noexcept = 0;

protected:
    virtual ~iSync() = default;
    friend void syncClose(iSync* sync) noexcept;
};

/// Null, with kStatusOutOfMemory, on failure.
iSync* syncOpen(const iSync::tParam& param, int32_t* status) noexcept;
/// Another handle on the token's object, which lives until every handle is closed. An unknown token gives
/// null and kStatusBadPointer.
iSync* syncOpen(iSync::tKernelToken token, int32_t* status) noexcept;
void syncClose(iSync* sync) noexcept;
