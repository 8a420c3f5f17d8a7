#pragma once

#include "Platform/Sync.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace zkvora::host {

/// The state behind a semaphore or event: a bounded count in one futex word. Posting touches the word once,
/// so a woken waiter may destroy the object at once.
class Signal {
public:
    explicit Signal(const iSync::tParam& param);

    bool Wait(uint32_t timeoutMs);
    void Post();
    void Clear();
    /// Wakes whoever has slept on it for long, though it is not set; they sleep again unless it is set by
    /// then.
    void WakeLongSleepers();

private:
    bool TryTake();
    /// Polls for a short while; the waits that come right after a wake-up call it.
    bool TakeSoon();

    static constexpr uint32_t kHasSleepers = 1;
    static constexpr uint32_t kOne = 2;

    const uint32_t maximum_;
    const bool waitConsumes_;
    std::atomic<uint32_t> word_; ///< count * kOne, or kHasSleepers while the count is 0
    /// When a thread last went to sleep on it.
    std::atomic<std::chrono::steady_clock::rep> sleptAt_{0};
};

/// Makes the wake-ups that this thread holds back now. A thread that is about to block calls it, since the
/// thread that it waits for may be among those.
void WakeHeldSleepers();

/// Called as a semaphore or event is set. Where the calling thread is in a deferred interrupt pass, it
/// remembers the signal, so that the interrupts that the thread serves later wake its sleepers as they
/// arrive.
void NoteSetBy(const std::shared_ptr<Signal>& signal);

/// Called as an interrupt arrives: wakes those who sleep on what the calling thread's deferred passes set.
void WakeInterruptTargets();

} // namespace zkvora::host
