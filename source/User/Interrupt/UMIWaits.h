#pragma once

#include "Shared/BufferNumber.h"
#include "Shared/Records/UserModeInterruptInfo.h"
#include "Shared/Status.h"
#include "Shared/TriggerTypes.h"
#include "User/Board/ExecutionState.h"

#include <zkvora/signals.h>

namespace zkvora {
class VORAAcqUnit;
}

namespace zkvora::UMIWaits {

/// Says when one caller may stop blocking on one acquisition unit. It lives on that caller's stack. The
/// caller and the interrupt handler's thread take turns with it, each while holding the board.
class Wait {
public:
    explicit Wait(VORAAcqUnit& unit) : unit_(unit) {}

    VORAAcqUnit& GetAcqUnit() const { return unit_; }

    /// The outcome, once Satisfied or StateChanging has answered true.
    Status GetStatus() const { return status_; }

    /// Arms what the wait needs. False when the condition holds already or, with an error, the wait is
    /// refused.
    bool ShouldBeQueued(Status& status);

    /// Undoes the arming of a wait that was to be queued, whatever the status.
    virtual void DisableInterrupt(Status&) {}

    virtual bool Satisfied(const UserModeInterruptInfo& info) = 0;

    /// Every wait ends when its unit falls below Initialized.
    virtual bool StateChanging(ExecutionState oldState, ExecutionState newState);

    /// Whether a wait that failed with this status has got what it wanted after all.
    virtual bool LastChance(Status) { return false; }

protected:
    ~Wait() = default;

    virtual bool Arm(Status&) { return true; }

    /// Returns true, for the caller to pass on.
    bool EndWith(Status error);

    VORAAcqUnit& unit_;
    Status status_ = 0;
};

/// A wait for something that only a running acquisition brings: its stop, or an error in it, ends the wait.
class AcquisitionWait : public Wait {
public:
    using Wait::Wait;

    bool StateChanging(ExecutionState oldState, ExecutionState newState) override;

protected:
    ~AcquisitionWait() = default;

    const UserModeInterruptInfo::AcqUnitData& UnitData(const UserModeInterruptInfo& info) const;
    bool EndOnAcquisitionError(const UserModeInterruptInfo& info);
};

/// A wait for a buffer count to reach a number.
class BufferWait : public AcquisitionWait {
public:
    BufferWait(VORAAcqUnit& unit, BufferNumber wanted) : AcquisitionWait(unit), wanted_(wanted) {}

    bool LastChance(Status status) final;

protected:
    ~BufferWait() = default;

    virtual BufferNumber ReadCount(Status& status) = 0;
    bool IsReachedBy(BufferNumber current, uint32_t maxLead = BufferNumber::kHalfRange - 1) const;

    const BufferNumber wanted_;
};

/// Waits until a buffer has been acquired.
class AICWait final : public BufferWait {
public:
    using BufferWait::BufferWait;

    void DisableInterrupt(Status& status) override;
    bool Satisfied(const UserModeInterruptInfo& info) override;

private:
    bool Arm(Status& status) override;
    BufferNumber ReadCount(Status& status) override;
};

/// Waits until a buffer has been transferred, which from onboard memory may also happen after the stop.
class TICWait final : public BufferWait {
public:
    using BufferWait::BufferWait;

    void DisableInterrupt(Status& status) override;
    bool Satisfied(const UserModeInterruptInfo& info) override;
    bool StateChanging(ExecutionState oldState, ExecutionState newState) override;

private:
    bool Arm(Status& status) override;
    BufferNumber ReadCount(Status& status) override;
};

/// Waits for an edge or a level on a trigger line.
class TriggerWait final : public Wait {
public:
    TriggerWait(VORAAcqUnit& unit, TriggerPinType type, uint32_t line, KRO_SIGNAL_STATE mode)
        : Wait(unit), type_(type), line_(line), mode_(mode)
    {}

    void DisableInterrupt(Status& status) override;
    bool Satisfied(const UserModeInterruptInfo& info) override;

private:
    bool Arm(Status& status) override;
    bool IsAtWantedLevel(Status& status) const;
    bool SawEdgeTo(KRO_SIGNAL_STATE level, const UserModeInterruptInfo::Line& line);

    const TriggerPinType type_;
    const uint32_t line_;
    KRO_SIGNAL_STATE mode_;
    bool armed_ = false;
};

/// Waits for the unit to enter (rising), leave (falling), be in (high) or be out of (low) a state.
class ExecutionStateWait final : public Wait {
public:
    ExecutionStateWait(VORAAcqUnit& unit, ExecutionState state, KRO_SIGNAL_STATE mode)
        : Wait(unit), state_(state), mode_(mode)
    {}

    bool Satisfied(const UserModeInterruptInfo&) override { return false; }
    bool StateChanging(ExecutionState oldState, ExecutionState newState) override;

private:
    bool Arm(Status& status) override;
    bool IsAtWantedLevel(ExecutionState state) const;

    const ExecutionState state_;
    const KRO_SIGNAL_STATE mode_;
};

class FrameStartWait final : public AcquisitionWait {
public:
    using AcquisitionWait::AcquisitionWait;

    void DisableInterrupt(Status& status) override;
    bool Satisfied(const UserModeInterruptInfo& info) override;

private:
    bool Arm(Status& status) override;

    bool armed_ = false;
};

class PrimaryEngineStoppedWait final : public AcquisitionWait {
public:
    using AcquisitionWait::AcquisitionWait;

    bool Satisfied(const UserModeInterruptInfo& info) override;
};

class AcquisitionEngineStoppedWait final : public AcquisitionWait {
public:
    using AcquisitionWait::AcquisitionWait;

    bool Satisfied(const UserModeInterruptInfo& info) override;
};

} // namespace zkvora::UMIWaits
