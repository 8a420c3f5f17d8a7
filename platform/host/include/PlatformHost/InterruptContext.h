#pragma once

#include <mutex>

namespace zkvora::host {

/// Marks the calling thread as being in interrupt context, where it may not sleep.
class InterruptContext {
public:
    InterruptContext();
    InterruptContext(const InterruptContext&) = delete;
    InterruptContext& operator=(const InterruptContext&) = delete;
    ~InterruptContext();
};

/// Called by the thread that serves a device's interrupts as one arrives, before its first-level pass and
/// under no lock of the device's. It wakes those who have slept for a millisecond or more on the semaphores
/// and events that this thread's deferred passes set before, and on what the threads that took those set
/// next: mostly, this interrupt sets them again, and so their processors wake while the passes run, as an
/// interrupt wakes the idle processor that serves it. A thread woken for nothing sleeps again.
void AnnounceInterrupt();

/// Marks the calling thread as running the deferred interrupt pass. The threads that it wakes through
/// semaphores and events are woken when it ends, as on the camera's one processor, where the pass runs to
/// its end before them: so none of them wakes to find half of what the pass reports, or the lock under which
/// it reports held.
///
/// The rule that comes with it: whatever makes a thread block while it is in a pass must first call
/// `WakeHeldSleepers`, since the thread that it waits for may be among those held back. The platform's own
/// waits on a mutex, semaphore, event or a thread's end, its sleeps and its yields do so, and so does
/// `PassMutex`. A standard mutex or condition variable does not: a pass may take one only where its holders
/// never wait while they hold it.
class DeferredInterruptPass {
public:
    DeferredInterruptPass();
    DeferredInterruptPass(const DeferredInterruptPass&) = delete;
    DeferredInterruptPass& operator=(const DeferredInterruptPass&) = delete;
    ~DeferredInterruptPass();
};

/// Makes now the wake-ups that the calling thread's deferred pass holds back, and lets those whom an
/// interrupt woke early take what the pass has set. Does nothing outside a pass.
void WakeHeldSleepers();

/// A re-entrant mutex that a deferred pass may have to wait for, such as a simulated camera's bus lock,
/// which the driver holds across its own calls: before it waits, it makes the wake-ups that the pass holds
/// back.
class PassMutex {
public:
    void lock()
    {
        if (!mutex_.try_lock()) {
            WakeHeldSleepers();
            mutex_.lock();
        }
    }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

} // namespace zkvora::host
