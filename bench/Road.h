#pragma once

#include "PlatformHost/Probe.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zkvora::bench {

/// The steps of a frame's way from the camera's last pixel to the caller that waited for it, each ending
/// where the next begins.
enum class Step {
    FirstLevelPass, ///< From the last pixel to the end of the first-level interrupt pass.
    DeferredPass,   ///< From there to the setting of the event that wakes the handler thread.
    HandlerWakeUp,  ///< From there until the handler thread is awake.
    HandlerPass,    ///< From there to the setting of the event that wakes the waiting thread.
    WaiterWakeUp,   ///< From there until the waiting thread is awake.
    WaiterReturn,   ///< From there until the caller has the frame.
};
inline constexpr std::size_t kSteps = 6;

/// The name under which the benchmark reports a step's median, in seconds.
inline std::string StepName(std::size_t step)
{
    return "step" + std::to_string(step);
}

struct Road {
    std::array<std::chrono::duration<double>, kSteps> steps{};
    /// The times that a thread on the road slept for anything but the two wake-ups: a second event, a mutex.
    int detours = 0;
};

/// The last frame's road in what the probes recorded up to the caller's return. None when a thread of the
/// road did not sleep, so that a step is missing.
std::optional<Road> TraceRoad(const std::vector<host::probe::Record>& records);

} // namespace zkvora::bench
