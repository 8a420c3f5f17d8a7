/*
 * Reads the time and sleeps, on the steady clock or on a frozen value set through `OverrideClock`.
 * Both timebases share one nanosecond reading, which the efficient one cuts down to whole
 * microseconds. While the clock is frozen, a sleep returns without waiting and moves the frozen
 * value forward instead, so later readings show the time as passed.
 */
#include "Platform/Timer.h"

#include "Override.h"
#include "Platform/Process.h"
#include "PlatformHost/Overrides.h"
#include "Signal.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr uint64_t kUnitRatio = 1000;

constinit zkvora::host::Override<uint64_t> frozenClock;

uint64_t NowInNanoseconds()
{
    if (const auto frozen = frozenClock.Get())
        return *frozen;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::nanoseconds(now).count());
}

} // namespace

void zkvora::host::OverrideClock(std::optional<uint64_t> nanoseconds)
{
    frozenClock.Set(nanoseconds);
}

uint64_t tTimerTimebasePrecise::getCounterValue(int32_t*) const noexcept
{
    return NowInNanoseconds();
}

uint64_t tTimerTimebasePrecise::getResolutionValue(int32_t*) const noexcept
{
    return 1;
}

tTimerTimeUnit tTimerTimebasePrecise::getResolutionTimeUnit(int32_t*) const noexcept
{
    return tTimerTimeUnit::Nanoseconds;
}

uint64_t tTimerTimebaseEfficient::getCounterValue(int32_t*) const noexcept
{
    return NowInNanoseconds() / kUnitRatio;
}

uint64_t tTimerTimebaseEfficient::getResolutionValue(int32_t*) const noexcept
{
    return 1;
}

tTimerTimeUnit tTimerTimebaseEfficient::getResolutionTimeUnit(int32_t*) const noexcept
{
    return tTimerTimeUnit::Microseconds;
}

bool tTimerTimeWasterSleep::canSleepNow(int32_t*) const noexcept
{
    return !intContext();
}

tTimerTimeUnit tTimerTimeWasterSleep::getResolutionTimeUnit(int32_t*) const noexcept
{
    return tTimerTimeUnit::Nanoseconds;
}

void tTimerTimeWasterSleep::sleep(uint64_t duration, tTimerTimeUnit unit, int32_t* status) const noexcept
{
    const uint64_t nanoseconds = tTimerUtility::convert(duration, unit, tTimerTimeUnit::Nanoseconds, status);
    zkvora::host::WakeHeldSleepers();
    // With the clock frozen at 5000, a sleep of 2 microseconds sets it to 7000. The real sleep is
    // capped at INT64_MAX, because a larger count would turn negative in the signed
    // std::chrono::nanoseconds and end the sleep at once.
    if (const auto frozen = frozenClock.Get())
        frozenClock.Set(*frozen + nanoseconds);
    else
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<uint64_t>(nanoseconds, INT64_MAX)));
}

uint64_t tTimerUtility::convert(uint64_t value, tTimerTimeUnit from, tTimerTimeUnit to, int32_t*) noexcept
{
    // Relies on the units being numbered from fine to coarse, with a factor of 1000 between
    // neighbours. Going coarser rounds down: 2500 nanoseconds become 2 microseconds.
    int coarserBy = static_cast<int>(to) - static_cast<int>(from);
    for (; coarserBy > 0; --coarserBy)
        value /= kUnitRatio;
    // Going finer saturates: the test comes before the multiplication, and a value that has
    // reached UINT64_MAX stays there in later steps.
    for (; coarserBy < 0; ++coarserBy)
        value = value > UINT64_MAX / kUnitRatio ? UINT64_MAX : value * kUnitRatio;
    return value;
}
