#pragma once

#include <chrono>
#include <cstdint>

namespace zkvora::sim {

/// One period of the 50 MHz clock.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 50'000'000>>;
using Instant = std::chrono::time_point<std::chrono::steady_clock, Ticks>;

inline constexpr Instant kNever = Instant::max();

inline Instant Now()
{
    return std::chrono::time_point_cast<Ticks>(std::chrono::steady_clock::now());
}

/// The two things that a counter can count.
struct Clocks {
    Instant time;
    int64_t encoderCounts = 0;
};

} // namespace zkvora::sim
