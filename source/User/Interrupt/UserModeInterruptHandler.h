#pragma once

#include "Shared/AcqUnitLimit.h"
#include "Shared/BufferNumber.h"
#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/Status.h"
#include "Shared/Sync.h"
#include "Shared/Thread.h"
#include "Shared/TriggerTypes.h"
#include "User/Board/ExecutionState.h"

#include <zkvora/signals.h>

#include <array>
#include <atomic>
#include <list>
#include <optional>

namespace zkvora {

class VORAAcqUnit;
class VORABoard;
struct UserModeInterruptInfo;

namespace UMIWaits {
class Wait;
}

/// The thread that learns what a board's interrupts reported, and the one place where callers block until
/// something happens on one of its units. The board owns it. Every operation is called with the board held;
/// a wait parks that hold while it blocks and is handed the board again before anybody else can change it.
class UserModeInterruptHandler : private iThread {
public:
    UserModeInterruptHandler(VORABoard& board, VORADeviceHandle device, Status& status);
    /// The caller must not hold the board.
    ~UserModeInterruptHandler() override;

    /// Lends the board until every wait has seen the change. The waiters that it ends run meanwhile.
    void ExecutionStateChanging(uint32_t unit, ExecutionState oldState, ExecutionState newState);

    /// Makes the next pass report the unit's primary engine as stopped, whatever the kernel says.
    void MarkEngineStopped(uint32_t unit);

    /// In between, interrupts stay with the kernel; state changes are still delivered.
    void Suspend();
    void Resume();

    /// Looks at what the kernel has collected without taking it from the waits.
    bool PollPrimaryEngineStopped(uint32_t unit, Status& status);

    /// Time-outs are in milliseconds, or KRO_WAIT_FOREVER; one that expires gives the platform's status.
    void WaitForTIC(VORAAcqUnit& unit, BufferNumber number, uint32_t timeout, Status& status);
    void WaitForAIC(VORAAcqUnit& unit, BufferNumber number, uint32_t timeout, Status& status);
    void WaitForTrigger(VORAAcqUnit& unit, TriggerPinType type, uint32_t line, KRO_SIGNAL_STATE state,
                        uint32_t timeout, Status& status);
    void WaitForExecutionState(VORAAcqUnit& unit, ExecutionState state, KRO_SIGNAL_STATE mode,
                               uint32_t timeout, Status& status);
    void WaitForFrameStart(VORAAcqUnit& unit, uint32_t timeout, Status& status);
    void WaitForPrimaryEngineStopped(VORAAcqUnit& unit, uint32_t timeout, Status& status);
    void WaitForAcquisitionEngineStopped(VORAAcqUnit& unit, uint32_t timeout, Status& status);

    /// The waits that are blocked now. Any thread, with or without the board.
    uint32_t GetNumQueuedWaits();

private:
    struct WaitSlot;
    /// Slots only ever move between the lists, so that a steady load of waits allocates nothing.
    using SlotList = std::list<WaitSlot>;
    using SlotPosition = SlotList::iterator;

    struct WaitSlot {
        WaitSlot(SlotList& owner, Status& status) : event(status), list(&owner) {}

        AutoResetEvent event;
        SlotList* list;
        UMIWaits::Wait* wait = nullptr;
        uint32_t threadId = 0;
    };

    struct StateChange {
        uint32_t unit;
        ExecutionState oldState;
        ExecutionState newState;
    };

    void Wait(UMIWaits::Wait&& wait, uint32_t timeout, Status& status);
    Status Block(UMIWaits::Wait& wait, uint32_t timeout);
    void AllocateSlot(Status& status);
    void MoveSlot(SlotPosition slot, SlotList& to);

    void threadMain(iThreadController* controller) override;
    void RunPass();
    void DeliverEvents();
    UserModeInterruptInfo FetchInterrupts();
    void StoreAcquisitionErrors(const UserModeInterruptInfo& info);
    template <typename Predicate>
    void EndWaitsIf(Predicate isOver);
    bool CompleteSlot();

    VORABoard& board_;
    const VORADeviceHandle device_;
    bool registered_ = false;

    // Guarded by the board's access.
    bool suspended_ = false;
    std::array<bool, kMaxAcqUnits> engineStopped_{};
    std::optional<StateChange> stateChange_; ///< one is enough: its announcer waits until it is delivered

    Mutex slotLock_; ///< guards the lists and the waits on them; never held while waiting for the board
    SlotList free_;
    SlotList queued_;
    SlotList ended_;     ///< over, and next in line for the board
    SlotList completed_; ///< handed the board, and about to be returned by their callers

    AutoResetEvent interruptEvent_;
    AutoResetEvent startedEvent_;
    std::atomic<bool> stopping_{false};
    uint32_t threadId_ = 0;
    ThreadHandle thread_;
};

} // namespace zkvora
