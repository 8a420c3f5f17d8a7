#pragma once

#include <cstdint>

namespace zkvora {

/// Where an acquisition unit stands in its lifecycle. Each state is one bit, so that attributes can name the
/// states they allow in a mask, and the values rise along the way to an acquisition, so that they compare.
enum class ExecutionState : uint32_t {
    Created = 0x1,                   ///< No attributes, triggers or region yet.
    Preinitialized = 0x10,           ///< Attributes, trigger list and region exist.
    Initialized = 0x100,             ///< Camera attributes initialised; a changed setting leads back here.
    Validated = 0x1000,              ///< Attributes, tap geometry, triggers, region and buffers checked.
    BoardConfigured = 0x8000,        ///< Image buffers locked and the hardware programmed.
    AcquisitionConfigured = 0x20000, ///< Ready to run.
    Running = 0x100000,
    Paused = 0x1000000,
    Stopped = 0x10000000, ///< The acquisition is over and its buffers can still be read.
};

/// The mask that holds exactly the given states.
template <typename... States>
constexpr uint32_t StateMask(States... states)
{
    return (0u | ... | static_cast<uint32_t>(states));
}

constexpr bool IsInMask(ExecutionState state, uint32_t mask)
{
    return (StateMask(state) & mask) != 0;
}

constexpr bool IsAcquiring(ExecutionState state)
{
    return state == ExecutionState::Running || state == ExecutionState::Paused;
}

/// Whether a value that came from a caller is one of the nine states.
constexpr bool IsValid(ExecutionState state)
{
    using enum ExecutionState;
    const uint32_t bits = StateMask(state);
    return (bits & (bits - 1)) == 0 &&
           IsInMask(state, StateMask(Created, Preinitialized, Initialized, Validated, BoardConfigured,
                                     AcquisitionConfigured, Running, Paused, Stopped));
}

} // namespace zkvora
