// Timestamps at the points that a frame passes on its way from the camera to a waiting caller, for the
// benchmark that times each step. Off by default, when a point costs one relaxed load.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace zkvora::host::probe {

enum class Point : uint8_t {
    LastPixel,      ///< The simulated camera has written a frame's last pixel.
    FirstLevelDone, ///< The first-level interrupt pass has returned.
    Set,            ///< A semaphore or event was set, and no thread is woken for it now.
    WakingSleepers, ///< The threads that sleep on a semaphore or event are being woken.
    WakingEarly,    ///< Those that have slept for long on one are being woken before it is set.
    Slept,          ///< A wait found its semaphore or event unset, and the thread went to sleep.
    Woke,           ///< A thread that slept on a semaphore or event has taken it.
    MutexBlocked,   ///< A mutex was held by another thread, and this one sleeps for it.
    Returned,       ///< The benchmark's caller is back from its wait.
};

struct Record {
    std::chrono::steady_clock::time_point time;
    uint32_t thread = 0; ///< The platform's id of the thread that passed the point.
    Point point{};
    const void* object = nullptr; ///< The sync object, where the point has one.
};

namespace detail {
extern std::atomic<bool> recording;
void Note(Point point, const void* object) noexcept;
} // namespace detail

/// Records that the calling thread passes the point now, while recording.
inline void Note(Point point, const void* object = nullptr) noexcept
{
    if (detail::recording.load(std::memory_order_relaxed))
        detail::Note(point, object);
}

/// Forgets what was recorded, and records from now on. Some thousands of points are kept; later ones are
/// lost.
void Start();
/// What was recorded so far, in the order of the points' times, while recording goes on.
std::vector<Record> Recorded();
/// Stops recording, and gives what was recorded.
std::vector<Record> Stop();

} // namespace zkvora::host::probe
