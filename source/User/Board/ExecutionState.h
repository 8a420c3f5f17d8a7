#pragma once

#include <zkvora/states.h>

#include <cstdint>

namespace zkvora {

/// Where an acquisition unit stands in its lifecycle. Each state is one bit, so that attributes can name the
/// states they allow in a mask, and the values rise along the way to an acquisition, so that they compare.
enum class ExecutionState : uint32_t {
    /// No attributes, triggers or region yet.
    Created = KRO_STATE_CREATED,
    /// Attributes, trigger list and region exist.
    Preinitialized = KRO_STATE_PREINITIALIZED,
    /// Camera attributes initialised; a changed setting leads back here.
    Initialized = KRO_STATE_INITIALIZED,
    /// Attributes, tap geometry, triggers, region and buffers checked.
    Validated = KRO_STATE_VALIDATED,
    /// Image buffers locked and the hardware programmed.
    BoardConfigured = KRO_STATE_BOARD_CONFIGURED,
    /// Ready to run.
    AcquisitionConfigured = KRO_STATE_ACQUISITION_CONFIGURED,
    Running = KRO_STATE_RUNNING,
    Paused = KRO_STATE_PAUSED,
    /// The acquisition is over and its buffers can still be read.
    Stopped = KRO_STATE_STOPPED,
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
