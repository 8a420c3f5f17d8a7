#pragma once

namespace zkvora::host {

/// Marks the calling thread as being in interrupt context, where it may not sleep. As an interrupt arrives,
/// it wakes the threads that sleep on the semaphores and events that this thread's deferred passes set
/// before: mostly, this interrupt's pass sets them again, and so their wake-up overlaps its passes, as an
/// interrupt wakes the idle processor that serves it. A thread woken for nothing sleeps again.
class InterruptContext {
public:
    InterruptContext();
    InterruptContext(const InterruptContext&) = delete;
    InterruptContext& operator=(const InterruptContext&) = delete;
    ~InterruptContext();
};

/// Marks the calling thread as running the deferred interrupt pass. The threads that it wakes through
/// semaphores and events are woken when it ends, as on the camera's one processor, where the pass runs to
/// its end before them: so none of them wakes to find half of what the pass reports, or the lock under which
/// it reports held. Should the pass itself have to wait, it wakes them first.
class DeferredInterruptPass {
public:
    DeferredInterruptPass();
    DeferredInterruptPass(const DeferredInterruptPass&) = delete;
    DeferredInterruptPass& operator=(const DeferredInterruptPass&) = delete;
    ~DeferredInterruptPass();
};

} // namespace zkvora::host
