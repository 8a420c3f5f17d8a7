#include "Signal.h"

#include "PlatformHost/InterruptContext.h"
#include "PlatformHost/Probe.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <thread>

namespace zkvora::host {
namespace {

timespec DeadlineAfter(uint32_t milliseconds)
{
    constexpr long kNanosecondsPerSecond = 1'000'000'000;
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    time.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000;
    time.tv_sec += static_cast<time_t>(milliseconds / 1000) + time.tv_nsec / kNanosecondsPerSecond;
    time.tv_nsec %= kNanosecondsPerSecond;
    return time;
}

/// False when the deadline has passed.
bool SleepWhileEqual(std::atomic<uint32_t>* word, uint32_t value, const timespec* deadline)
{
    return syscall(SYS_futex, word, FUTEX_WAIT_BITSET_PRIVATE, value, deadline, nullptr,
                   FUTEX_BITSET_MATCH_ANY) == 0 ||
           errno != ETIMEDOUT;
}

using Clock = std::chrono::steady_clock;

/// When the thread last woke a sleeper. A thread that waits soon after mostly waits for that one's answer,
/// as the interrupt handler does for the board that it has just lent to a woken waiter. With a processor
/// for each, the answer comes sooner than the answering thread could wake this one again, and then that
/// thread need not make the system call.
[[gnu::tls_model("initial-exec")]] thread_local Clock::time_point lastWake;

constexpr std::chrono::microseconds kAnswerWindow(50);
constexpr std::chrono::microseconds kAnswerSpin(250);
constexpr std::chrono::milliseconds kLongSleep(1);

bool AwaitsAnswer()
{
    static const bool processorsToSpare = std::thread::hardware_concurrency() > 1;
    return processorsToSpare && Clock::now() - lastWake < kAnswerWindow;
}

void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

void WakeAll(std::atomic<uint32_t>* word)
{
    probe::Note(probe::Point::WakingSleepers, word);
    lastWake = Clock::now();
    syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

/// The words whose sleepers a deferred interrupt pass has yet to wake. A word may belong to a signal that
/// has gone since: a wake-up there finds nobody, or a waiter that takes it for a spurious one.
struct HeldWakes {
    static constexpr std::size_t kCapacity = 8;
    int passes = 0; ///< How deep the thread is in deferred passes; it holds wake-ups while above 0.
    std::size_t count = 0;
    std::array<std::atomic<uint32_t>*, kCapacity> words{};

    /// False when it cannot be held back.
    bool Hold(std::atomic<uint32_t>* word)
    {
        if (passes == 0)
            return false;
        const auto held = words.begin() + static_cast<std::ptrdiff_t>(count);
        if (std::find(words.begin(), held, word) != held)
            return true;
        if (count == kCapacity)
            return false;
        words[count++] = word;
        return true;
    }
};

[[gnu::tls_model("initial-exec")]] thread_local HeldWakes heldWakes;

/// The signals that this thread's deferred passes have set, the newest last. The next interrupt that the
/// thread serves mostly sets them again. A thread that has slept for long sits on a processor that has gone
/// idle, and waking that takes longer than both passes together; so the interrupt wakes such sleepers as it
/// arrives, and their wake-up overlaps the passes instead of following them. A sleeper that this wakes and
/// that finds nothing set sleeps again, as after any spurious wake-up. Those that slept briefly are left to
/// the pass: their processors are awake, and an early wake-up would only make them wake twice.
struct InterruptTargets {
    static constexpr std::size_t kCapacity = 8;
    std::size_t count = 0;
    std::array<std::weak_ptr<Signal>, kCapacity> signals;

    void Remember(const std::shared_ptr<Signal>& signal)
    {
        const auto known = signals.begin() + static_cast<std::ptrdiff_t>(count);
        if (std::find_if(signals.begin(), known, [&](const std::weak_ptr<Signal>& target) {
                return !target.owner_before(signal) && !signal.owner_before(target);
            }) != known)
            return;
        if (count == kCapacity)
            std::move(signals.begin() + 1, signals.end(), signals.begin());
        else
            ++count;
        signals[count - 1] = signal;
    }

    /// Forgets those that have gone.
    void WakeSleepers()
    {
        std::size_t kept = 0;
        for (std::size_t index = 0; index < count; ++index) {
            if (const std::shared_ptr<Signal> signal = signals[index].lock()) {
                signal->WakeLongSleepers();
                signals[kept++] = signal;
            }
        }
        for (std::size_t index = kept; index < count; ++index)
            signals[index].reset();
        count = kept;
    }
};

thread_local InterruptTargets interruptTargets;

} // namespace

void WakeHeldSleepers()
{
    for (std::size_t index = 0; index < heldWakes.count; ++index)
        WakeAll(heldWakes.words[index]);
    heldWakes.count = 0;
}

void NoteSetBy(const std::shared_ptr<Signal>& signal)
{
    if (heldWakes.passes > 0)
        interruptTargets.Remember(signal);
}

void WakeInterruptTargets()
{
    interruptTargets.WakeSleepers();
}

DeferredInterruptPass::DeferredInterruptPass()
{
    ++heldWakes.passes;
}

DeferredInterruptPass::~DeferredInterruptPass()
{
    if (--heldWakes.passes == 0)
        WakeHeldSleepers();
}

Signal::Signal(const iSync::tParam& param)
    : maximum_(param.kind == iSync::tKind::Semaphore ? std::min<uint32_t>(param.maximumCount, INT_MAX) : 1),
      waitConsumes_(param.kind != iSync::tKind::ManualResetEvent),
      word_(std::min(param.initialCount, maximum_) * kOne)
{}

bool Signal::TryTake()
{
    uint32_t word = word_.load();
    while (word >= kOne) {
        if (!waitConsumes_ || word_.compare_exchange_weak(word, word - kOne))
            return true;
    }
    return false;
}

bool Signal::TakeSoon()
{
    const Clock::time_point until = Clock::now() + kAnswerSpin;
    do {
        if (TryTake())
            return true;
        Relax();
    } while (Clock::now() < until);
    return false;
}

bool Signal::Wait(uint32_t timeoutMs)
{
    if (TryTake())
        return true;
    if (timeoutMs == 0)
        return false;

    const bool limited = timeoutMs != kWaitForever;
    const timespec deadline = limited ? DeadlineAfter(timeoutMs) : timespec{};
    WakeHeldSleepers();
    if (AwaitsAnswer() && TakeSoon())
        return true;
    probe::Note(probe::Point::Slept, &word_);
    sleptAt_ = Clock::now().time_since_epoch().count();
    do {
        uint32_t empty = 0;
        word_.compare_exchange_strong(empty, kHasSleepers);
        if (!SleepWhileEqual(&word_, kHasSleepers, limited ? &deadline : nullptr))
            return TryTake();
    } while (!TryTake());
    probe::Note(probe::Point::Woke, &word_);
    return true;
}

void Signal::Post()
{
    const uint32_t maximum = maximum_;
    uint32_t word = word_.load();
    while (!word_.compare_exchange_weak(word, std::min(word / kOne + 1, maximum) * kOne)) {
    }
    // The flag is gone, so every sleeper must wake; those that lose the race set it again.
    if (word != kHasSleepers || heldWakes.Hold(&word_))
        probe::Note(probe::Point::Set, &word_);
    else
        WakeAll(&word_);
}

void Signal::WakeLongSleepers()
{
    const Clock::duration asleep = Clock::now().time_since_epoch() - Clock::duration(sleptAt_.load());
    if (word_.load() == kHasSleepers && asleep >= kLongSleep) {
        probe::Note(probe::Point::WakingSleepers, &word_);
        syscall(SYS_futex, &word_, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    }
}

void Signal::Clear()
{
    word_ &= kHasSleepers;
}

} // namespace zkvora::host
