#include "Signal.h"

#include "PlatformHost/Immortal.h"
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
#include <utility>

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

/// How long a thread woken early polls for what it waits for, before it sleeps again.
constexpr std::chrono::microseconds kEarlyWakePoll(250);
constexpr std::chrono::milliseconds kLongSleep(1);

void WakeAll(std::atomic<uint32_t>* word)
{
    probe::Note(probe::Point::WakingSleepers, word);
    syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

/// The words whose sleepers a deferred interrupt pass has yet to wake. A word may belong to a signal that
/// has gone since: a wake-up there finds nobody, or a waiter that takes it for a spurious one. Also the
/// signals that the pass has set, named, which those who have slept on them may not take until it ends.
struct HeldWakes {
    static constexpr std::size_t kCapacity = 8;
    int passes = 0; ///< How deep the thread is in deferred passes; it holds wake-ups while above 0.
    std::size_t count = 0;
    std::array<std::atomic<uint32_t>*, kCapacity> words{};
    std::size_t nameCount = 0;
    std::array<SignalName, kCapacity> names{};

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

/// Signals to wake early, the newest last.
struct EarlyWakes {
    static constexpr std::size_t kCapacity = 8;
    std::size_t count = 0;
    std::array<SignalName, kCapacity> names{};

    void Remember(SignalName name)
    {
        const auto known = names.begin() + static_cast<std::ptrdiff_t>(count);
        if (std::find(names.begin(), known, name) != known)
            return;
        if (count == kCapacity)
            std::move(names.begin() + 1, names.end(), names.begin());
        else
            ++count;
        names[count - 1] = name;
    }
};

constexpr uint32_t kAwaited = 0x80000000;

struct alignas(64) NamedSignal {
    std::atomic_flag busy; ///< Guards the rest but `held`.
    Signal* signal = nullptr;
    uint32_t generation = 0;
    /// For a signal that deferred passes set: what the thread that last took it set before it slept again.
    EarlyWakes followers;
    /// How many running deferred passes have set it and hold its wake-ups back, with kAwaited while a thread
    /// that has slept on it waits for them to end. Its own signal raises it, and the passes lower it under
    /// `busy`.
    std::atomic<uint32_t> held{0};
};

/// The signals that may be woken early. A signal is named on first need and clears its slot as it goes.
/// When every slot is taken, further signals simply are not woken early.
using SignalNames = std::array<NamedSignal, 256>;

/// How many slots of the table hold a signal.
constinit std::atomic<std::size_t> namedSignals{0};

class SlotLock {
public:
    explicit SlotLock(NamedSignal& slot) : slot_(slot)
    {
        // Its holder may make a wake-up call, and may lose its processor to this thread meanwhile.
        while (slot_.busy.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;
    ~SlotLock() { slot_.busy.clear(std::memory_order_release); }

private:
    NamedSignal& slot_;
};

/// Wakes the long sleepers of each signal that is still there, and forgets those that have gone. With
/// `followers`, it also gathers what followed each.
void WakeLongSleepers(EarlyWakes& wakes, EarlyWakes* followers = nullptr)
{
    SignalNames& table = Immortal<SignalNames>();
    std::size_t kept = 0;
    for (std::size_t index = 0; index < wakes.count; ++index) {
        NamedSignal& slot = table[wakes.names[index].slot];
        const SlotLock lock(slot);
        if (!slot.signal || slot.generation != wakes.names[index].generation)
            continue;
        slot.signal->WakeLongSleepers();
        wakes.names[kept++] = wakes.names[index];
        for (std::size_t next = 0; followers && next < slot.followers.count; ++next)
            followers->Remember(slot.followers.names[next]);
    }
    wakes.count = kept;
}

/// The signals that this thread's deferred passes have set. The next interrupt that the thread serves mostly
/// sets them again, and the threads that take them then mostly set what they set the last time. A thread that
/// has slept for long sits on a processor that has gone idle, and waking that takes longer than the passes
/// and the handling together; so the interrupt wakes the long sleepers of both kinds as it arrives, and their
/// wake-ups overlap the work before them instead of following it. A sleeper woken so polls a little for what
/// it waits for, and then sleeps again, as after any spurious wake-up. Those that slept briefly are left
/// alone: their processors are awake, and an early wake-up would only make them wake twice.
[[gnu::tls_model("initial-exec")]] thread_local EarlyWakes interruptTargets;

/// The signal that this thread took from a deferred pass and works on, until it next sleeps, and the last
/// signal that it recorded as following that one, which it need not record again.
[[gnu::tls_model("initial-exec")]] thread_local std::optional<SignalName> workingOn;
[[gnu::tls_model("initial-exec")]] thread_local std::optional<std::pair<SignalName, SignalName>> lastFollower;

/// Marks a signal that this thread's deferred pass sets, before it is set: until the pass ends or waits, a
/// thread that has slept on it does not take it. Where nothing more can be marked, those may take it early.
void HoldBack(SignalName name)
{
    const auto marked = heldWakes.names.begin() + static_cast<std::ptrdiff_t>(heldWakes.nameCount);
    if (std::find(heldWakes.names.begin(), marked, name) != marked ||
        heldWakes.nameCount == HeldWakes::kCapacity)
        return;
    heldWakes.names[heldWakes.nameCount++] = name;
    ++Immortal<SignalNames>()[name.slot].held;
}

/// Ends the marks of HoldBack, of signals that are still there, and wakes those who await their end.
void LetGo()
{
    SignalNames& table = Immortal<SignalNames>();
    for (std::size_t index = 0; index < heldWakes.nameCount; ++index) {
        NamedSignal& slot = table[heldWakes.names[index].slot];
        const SlotLock lock(slot);
        if (!slot.signal || slot.generation != heldWakes.names[index].generation)
            continue;
        uint32_t held = slot.held;
        uint32_t left = 0;
        do {
            // A count that is already 0 stays there and still wakes whoever awaits it, so that no drift of
            // the marks can leave a thread waiting for a pass that has ended.
            left = (held & ~kAwaited) <= 1 ? 0 : held - 1;
        } while (!slot.held.compare_exchange_weak(held, left));
        if (left == 0 && (held & kAwaited))
            syscall(SYS_futex, &slot.held, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    }
    heldWakes.nameCount = 0;
}

} // namespace

void WakeHeldSleepers()
{
    // The marks end first, so that the sleepers woken next take what they find.
    LetGo();
    for (std::size_t index = 0; index < heldWakes.count; ++index)
        WakeAll(heldWakes.words[index]);
    heldWakes.count = 0;
}

void NoteSetBy(Signal& signal)
{
    if (heldWakes.passes > 0) {
        signal.setByInterrupts_ = true;
        if (const auto name = signal.Name()) {
            interruptTargets.Remember(*name);
            HoldBack(*name);
        }
    } else if (workingOn) {
        const std::optional<SignalName> name = signal.Name();
        if (!name || lastFollower == std::pair(*workingOn, *name))
            return;
        NamedSignal& target = Immortal<SignalNames>()[workingOn->slot];
        const SlotLock lock(target);
        if (target.signal && target.generation == workingOn->generation) {
            target.followers.Remember(*name);
            lastFollower = std::pair(*workingOn, *name);
        }
    }
}

void NoteTakenBy(Signal& signal)
{
    if (signal.setByInterrupts_)
        workingOn = signal.Name();
}

void AnnounceInterrupt()
{
    EarlyWakes followers;
    WakeLongSleepers(interruptTargets, &followers);
    WakeLongSleepers(followers);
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

namespace {

constexpr uint64_t Pack(SignalName name)
{
    return uint64_t{name.generation} << 32 | (name.slot + 1);
}

constexpr std::optional<SignalName> Unpack(uint64_t packed)
{
    if (packed == 0)
        return std::nullopt;
    return SignalName{static_cast<uint32_t>(packed) - 1, static_cast<uint32_t>(packed >> 32)};
}

} // namespace

Signal::~Signal()
{
    if (const std::optional<SignalName> name = Unpack(name_.load())) {
        NamedSignal& named = Immortal<SignalNames>()[name->slot];
        const SlotLock lock(named);
        named.signal = nullptr;
        named.followers.count = 0;
        named.held = 0;
        ++named.generation;
        --namedSignals;
    }
}

std::optional<SignalName> Signal::Name()
{
    uint64_t packed = name_.load();
    SignalNames& table = Immortal<SignalNames>();
    // A full table is not searched again at each set.
    if (packed == 0 && namedSignals.load() >= table.size())
        return std::nullopt;
    for (std::size_t index = 0; packed == 0 && index < table.size(); ++index) {
        NamedSignal& candidate = table[index];
        SignalName name{static_cast<uint32_t>(index), 0};
        {
            const SlotLock lock(candidate);
            if (candidate.signal != nullptr)
                continue;
            candidate.signal = this;
            candidate.followers.count = 0;
            candidate.held = 0;
            name.generation = candidate.generation;
            ++namedSignals;
        }
        // Two threads that set or take it at once may both name it; the first keeps its slot.
        if (name_.compare_exchange_strong(packed, Pack(name))) {
            packed = Pack(name);
        } else {
            const SlotLock lock(candidate);
            candidate.signal = nullptr;
            ++candidate.generation;
            --namedSignals;
        }
    }
    return Unpack(packed);
}

bool Signal::TryTake()
{
    uint32_t word = word_.load();
    while (word >= kOne) {
        if (!waitConsumes_ || word_.compare_exchange_weak(word, word - kOne))
            return true;
    }
    return false;
}

uint32_t Signal::Raise()
{
    const uint32_t maximum = maximum_;
    uint32_t word = word_.load();
    while (!word_.compare_exchange_weak(word, std::min(word / kOne + 1, maximum) * kOne)) {
    }
    return word;
}

bool Signal::HeldByAPass() const
{
    const std::optional<SignalName> name = Unpack(name_.load());
    return name && Immortal<SignalNames>()[name->slot].held != 0;
}

bool Signal::AwaitPassesThatSetIt(const timespec* deadline)
{
    const std::optional<SignalName> name = Unpack(name_.load());
    if (!name)
        return true;
    std::atomic<uint32_t>& held = Immortal<SignalNames>()[name->slot].held;
    uint32_t value = held;
    while (value != 0) {
        if (!(value & kAwaited) && !held.compare_exchange_weak(value, value | kAwaited))
            continue;
        if (!SleepWhileEqual(&held, value | kAwaited, deadline))
            return false;
        value = held;
    }
    return true;
}

bool Signal::TakeAfterSleep(const timespec* deadline)
{
    // The pass set it before this thread took it, and marked it before it set it; so this sees the mark.
    while (TryTake()) {
        if (!HeldByAPass())
            return true;
        if (waitConsumes_ && Raise() == kHasSleepers)
            WakeAll(&word_);
        if (!AwaitPassesThatSetIt(deadline))
            return TryTake();
    }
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
    const timespec* const until = limited ? &deadline : nullptr;
    probe::Note(probe::Point::Slept, &word_);
    workingOn.reset();
    do {
        uint32_t empty = 0;
        word_.compare_exchange_strong(empty, kHasSleepers);
        sleptAt_ = Clock::now().time_since_epoch().count();
        if (!SleepWhileEqual(&word_, kHasSleepers, until))
            return TryTake();
    } while (!TakeAfterSleep(until) && !TakeAfterEarlyWake(until));
    probe::Note(probe::Point::Woke, &word_);
    return true;
}

bool Signal::TakeAfterEarlyWake(const timespec* deadline)
{
    if (!wokenEarly_.exchange(false))
        return false;
    Clock::time_point until = Clock::now() + kEarlyWakePoll;
    if (deadline) {
        // The clock of the deadline.
        until = std::min(until, Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::seconds(deadline->tv_sec) +
                                    std::chrono::nanoseconds(deadline->tv_nsec))));
    }
    do {
        if (TakeAfterSleep(deadline))
            return true;
        std::this_thread::yield();
    } while (Clock::now() < until);
    // Nothing came: its sleepers are woken early no more until it is set again.
    earlyWakeMissed_ = true;
    return false;
}

void Signal::Post()
{
    // Before the set, after which a woken waiter may destroy it.
    if (earlyWakeMissed_.load(std::memory_order_relaxed))
        earlyWakeMissed_ = false;
    const uint32_t word = Raise();
    // The flag is gone, so every sleeper must wake; those that lose the race set it again.
    if (word != kHasSleepers || heldWakes.Hold(&word_))
        probe::Note(probe::Point::Set, &word_);
    else
        WakeAll(&word_);
}

void Signal::WakeLongSleepers()
{
    const Clock::duration asleep = Clock::now().time_since_epoch() - Clock::duration(sleptAt_.load());
    if (word_.load() == kHasSleepers && asleep >= kLongSleep && !earlyWakeMissed_) {
        probe::Note(probe::Point::WakingEarly, &word_);
        wokenEarly_ = true;
        syscall(SYS_futex, &word_, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    }
}

void Signal::Clear()
{
    word_ &= kHasSleepers;
}

} // namespace zkvora::host
