#pragma once

#include <cstdint>

enum class tTimerTimeUnit : uint32_t { Nanoseconds = 1, Microseconds = 2, Milliseconds = 3, Seconds = 4 };

/// A monotonic counter with the finest steps that the platform has.
class tTimerTimebasePrecise {
public:
    uint64_t getCounterValue(int32_t* status) const noexcept;
    /// The length of one counter step, in the resolution time unit.
    uint64_t getResolutionValue(int32_t* status) const noexcept;
    tTimerTimeUnit getResolutionTimeUnit(int32_t* status) const noexcept;
};

/// A monotonic counter that may be coarser, in return for being cheap to read.
class tTimerTimebaseEfficient {
public:
    uint64_t getCounterValue(int32_t* status) const noexcept;
    uint64_t getResolutionValue(int32_t* status) const noexcept;
    tTimerTimeUnit getResolutionTimeUnit(int32_t* status) const noexcept;
};

class tTimerTimeWasterSleep {
public:
    /// False in interrupt context.
    bool canSleepNow(int32_t* status) const noexcept;
    tTimerTimeUnit getResolutionTimeUnit(int32_t* status) const noexcept;
    void sleep(uint64_t duration, tTimerTimeUnit unit, int32_t* status) const noexcept;
};

class tTimerUtility {
public:
    /// Rounds down, and saturates instead of overflowing.
    static uint64_t convert(uint64_t value, tTimerTimeUnit from, tTimerTimeUnit to, int32_t* status) noexcept;
};
