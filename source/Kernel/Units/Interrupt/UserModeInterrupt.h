#pragma once

#include "Platform/Sync.h"
#include "Shared/Records/UserModeInterruptInfo.h"
#include "Shared/Sync.h"

#include <optional>
#include <span>

namespace zkvora {

/// Where the interrupt service leaves events for the user half: it records each one and then sets the
/// user half's event. The device's interrupt unit owns it, and a lock of its own guards it.
class UserModeInterrupt {
public:
    explicit UserModeInterrupt(Status& status);

    /// Starts a fresh record and signals `event` from now on, in place of any earlier one.
    void Enable(iSync::tKernelToken event, Status& status);
    /// Events are still recorded afterwards, but nobody is told. Runs whatever the status holds.
    void Disable(Status& status);
    UserModeInterruptInfo Get(bool clear, Status& status);

    // The deferred interrupt pass reports through these. `unit` is below kMaxAcqUnits.
    void SetAcquiredBuffer(uint32_t unit, BufferNumber number);
    void SetTransferredBuffer(uint32_t unit, BufferNumber number);
    void SetFrameStart(uint32_t unit);
    void SetAcquisitionError(uint32_t unit, AcquisitionError error);
    void SetAcquisitionEngineStopped(uint32_t unit, bool primary);
    void SetTransferEngineStopped(uint32_t unit, bool primary);

    struct LineEvents {
        uint32_t edges = 0;
        bool storm = false;
    };
    void TriggerLinesChanged(TriggerPinType type, uint32_t state, std::span<const LineEvents> lines);

private:
    template <typename Change>
    void Record(Change change);

    Mutex lock_;
    std::optional<AutoResetEvent> userEvent_;
    UserModeInterruptInfo info_;
};

} // namespace zkvora
