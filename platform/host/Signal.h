#pragma once

#include "Platform/Sync.h"
#include "PlatformHost/InterruptContext.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <optional>

namespace zkvora::host {

/// A signal named among those that may be woken early: its slot, and the slot's generation when it was named.
/// Lists of names let a thread wake a signal's sleepers later without keeping the signal alive.
struct SignalName {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool operator==(const SignalName&) const = default;
};

/// The state behind a semaphore or event: a bounded count in one futex word. Posting touches the word once,
/// so a woken waiter may destroy the object at once.
class Signal {
public:
    explicit Signal(const iSync::tParam& param);
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    bool Wait(uint32_t timeoutMs);
    void Post();
    void Clear();
    /// Wakes whoever has slept on it for long, though it is not set; they sleep again unless it is set by
    /// then.
    void WakeLongSleepers();

private:
    bool TryTake();
    /// Its name for early wake-ups, which it takes on the first call; none when every name is taken.
    std::optional<SignalName> Name();
    /// Adds one to the count, up to the maximum; returns the word before.
    uint32_t Raise();
    /// Whether a deferred pass that has set it still runs and holds its sleepers back.
    bool HeldByAPass() const;
    /// Waits for the deferred passes that have set it to end; false when the deadline comes first.
    bool AwaitPassesThatSetIt(const timespec* deadline);
    /// Takes it for a thread that has slept on it, or for one woken early. Where a deferred pass that still
    /// runs set it, the thread would not have been woken yet: it puts it back and takes it when the pass
    /// ends, so it never finds half of what the pass reports. At the deadline it takes what there is.
    bool TakeAfterSleep(const timespec* deadline);
    /// After a wake-up that found it unset: where it was an early one, polls for it a little, and not beyond
    /// the deadline. The thread was woken so that its processor is awake when the pass or the thread that is
    /// to set it does so, on another processor; sleeping at once would let that processor idle again. It
    /// yields between polls, so that where the two share a processor the other runs.
    bool TakeAfterEarlyWake(const timespec* deadline);

    static constexpr uint32_t kHasSleepers = 1;
    static constexpr uint32_t kOne = 2;

    const uint32_t maximum_;
    const bool waitConsumes_;
    std::atomic<uint32_t> word_; ///< count * kOne, or kHasSleepers while the count is 0
    /// When a thread last went to sleep on it, and whether its sleepers have been woken early since.
    std::atomic<std::chrono::steady_clock::rep> sleptAt_{0};
    std::atomic<bool> wokenEarly_{false};
    /// Set when a sleeper woken early polled for it in vain; no early wake-up comes until it is set again.
    std::atomic<bool> earlyWakeMissed_{false};
    /// Whether a deferred interrupt pass has set it.
    std::atomic<bool> setByInterrupts_{false};
    /// Its name among the signals that may be woken early, packed; 0 until it is named.
    std::atomic<uint64_t> name_{0};

    friend void NoteSetBy(Signal& signal);
    friend void NoteTakenBy(Signal& signal);
};

/// Called as a semaphore or event is set. Where the calling thread is in a deferred interrupt pass, it
/// remembers the signal, so that the interrupts that the thread serves later wake its sleepers as they
/// arrive; where the thread works on what a pass set, it remembers the signal as following that.
void NoteSetBy(Signal& signal);

/// Called as a wait takes a semaphore or event. Where a deferred pass sets it, the thread works on it until
/// it next sleeps, and what it sets meanwhile is remembered as following it: the interrupts that set it later
/// wake their long sleepers too, as they arrive.
void NoteTakenBy(Signal& signal);

} // namespace zkvora::host
