#include "User/Interrupt/UserModeInterruptHandler.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Interrupt/UMIWaits.h"

#include <algorithm>

namespace zkvora {
namespace {

/// One for the application and one for the unit's stop request.
constexpr uint32_t kInitialSlots = 2;

} // namespace

UserModeInterruptHandler::UserModeInterruptHandler(VORABoard& board, VORADeviceHandle device, Status& status)
    : board_(board), device_(device), slotLock_(status), interruptEvent_(status), startedEvent_(status)
{
    for (uint32_t i = 0; i < kInitialSlots; ++i)
        AllocateSlot(status);

    thread_ = StartThread(*this, status, tThreadControllerFactory::tPriority::High);
    if (IsError(status))
        return;
    startedEvent_.Wait();

    if (device_) {
        Kernel::EnableUserModeInterrupt(device_, interruptEvent_.GetKernelToken(status), status);
        registered_ = !IsError(status);
    }
}

UserModeInterruptHandler::~UserModeInterruptHandler()
{
    Status dropped = 0;
    if (registered_)
        Kernel::DisableUserModeInterrupt(device_, dropped);
    stopping_ = true;
    interruptEvent_.Set();
    thread_.reset();
}

void UserModeInterruptHandler::ExecutionStateChanging(uint32_t unit, ExecutionState oldState,
                                                      ExecutionState newState)
{
    stateChange_ = StateChange{unit, oldState, newState};
    interruptEvent_.Set();
    board_.GetAccessManager().TransferAccess(threadId_);
}

void UserModeInterruptHandler::MarkEngineStopped(uint32_t unit)
{
    engineStopped_[unit] = true;
    interruptEvent_.Set();
}

void UserModeInterruptHandler::Suspend()
{
    suspended_ = true;
}

void UserModeInterruptHandler::Resume()
{
    suspended_ = false;
    interruptEvent_.Set();
}

bool UserModeInterruptHandler::PollPrimaryEngineStopped(uint32_t unit, Status& status)
{
    if (IsError(status))
        return false;
    const ScopedAccess access(board_.GetAccessManager());
    UserModeInterruptInfo info;
    Kernel::GetUserModeInterrupt(device_, false, info, status);
    return info.acqUnit[unit].primaryEngineStopped;
}

void UserModeInterruptHandler::WaitForTIC(VORAAcqUnit& unit, BufferNumber number, uint32_t timeout,
                                          Status& status)
{
    Wait(UMIWaits::TICWait(unit, number), timeout, status);
}

void UserModeInterruptHandler::WaitForAIC(VORAAcqUnit& unit, BufferNumber number, uint32_t timeout,
                                          Status& status)
{
    Wait(UMIWaits::AICWait(unit, number), timeout, status);
}

void UserModeInterruptHandler::WaitForTrigger(VORAAcqUnit& unit, TriggerPinType type, uint32_t line,
                                              KRO_SIGNAL_STATE state, uint32_t timeout, Status& status)
{
    Wait(UMIWaits::TriggerWait(unit, type, line, state), timeout, status);
}

void UserModeInterruptHandler::WaitForExecutionState(VORAAcqUnit& unit, ExecutionState state,
                                                     KRO_SIGNAL_STATE mode, uint32_t timeout, Status& status)
{
    Wait(UMIWaits::ExecutionStateWait(unit, state, mode), timeout, status);
}

void UserModeInterruptHandler::WaitForFrameStart(VORAAcqUnit& unit, uint32_t timeout, Status& status)
{
    Wait(UMIWaits::FrameStartWait(unit), timeout, status);
}

void UserModeInterruptHandler::WaitForPrimaryEngineStopped(VORAAcqUnit& unit, uint32_t timeout,
                                                           Status& status)
{
    Wait(UMIWaits::PrimaryEngineStoppedWait(unit), timeout, status);
}

void UserModeInterruptHandler::WaitForAcquisitionEngineStopped(VORAAcqUnit& unit, uint32_t timeout,
                                                               Status& status)
{
    Wait(UMIWaits::AcquisitionEngineStoppedWait(unit), timeout, status);
}

uint32_t UserModeInterruptHandler::GetNumQueuedWaits()
{
    const SyncLock guard(slotLock_);
    return static_cast<uint32_t>(queued_.size());
}

void UserModeInterruptHandler::Wait(UMIWaits::Wait&& wait, uint32_t timeout, Status& status)
{
    // Slots are taken only with the board held, so the one found here is still free when the wait is armed.
    if (free_.empty())
        AllocateSlot(status);
    if (!wait.ShouldBeQueued(status))
        return;

    // An interrupt that cannot be armed is reported as a lack of resources.
    status = IsError(status) ? KRO_ERR_OUT_OF_MEMORY : Block(wait, timeout);
    wait.DisableInterrupt(status);
    if (IsError(status) && wait.LastChance(status))
        status = 0;
}

Status UserModeInterruptHandler::Block(UMIWaits::Wait& wait, uint32_t timeout)
{
    AccessManager& access = board_.GetAccessManager();
    const SlotPosition slot = free_.begin();
    {
        const SyncLock guard(slotLock_);
        slot->wait = &wait;
        slot->threadId = tThreadUtility::getCurrentThreadId();
        MoveSlot(slot, queued_);
        access.Suspend();
    }

    Status timedOut = 0;
    slot->event.Wait(timeout, timedOut);
    access.Resume();

    // After a time-out the slot may be on any list, and its event may have been set since.
    const SyncLock guard(slotLock_);
    slot->event.Reset();
    slot->wait = nullptr;
    MoveSlot(slot, free_);

    Status outcome = wait.GetStatus();
    MergeStatus(outcome, timedOut);
    return outcome;
}

void UserModeInterruptHandler::AllocateSlot(Status& status)
{
    if (IsError(status))
        return;
    CatchOutOfMemory(status, [&] {
        const SyncLock guard(slotLock_);
        free_.emplace_back(free_, status);
        if (IsError(status))
            free_.pop_back();
    });
}

void UserModeInterruptHandler::MoveSlot(SlotPosition slot, SlotList& to)
{
    to.splice(to.end(), *std::exchange(slot->list, &to), slot);
}

void UserModeInterruptHandler::threadMain(iThreadController*)
{
    threadId_ = tThreadUtility::getCurrentThreadId();
    startedEvent_.Set();
    for (interruptEvent_.Wait(); !stopping_; interruptEvent_.Wait())
        RunPass();
}

// Which waits are over is settled before any of their callers runs. A caller that is handed the board may
// change a unit's state, and then lends the board back to this same pass.
void UserModeInterruptHandler::RunPass()
{
    const ScopedAccess access(board_.GetAccessManager());
    DeliverEvents();
    while (CompleteSlot()) {
        if (stateChange_)
            DeliverEvents();
    }
}

void UserModeInterruptHandler::DeliverEvents()
{
    if (!suspended_) {
        const UserModeInterruptInfo info = FetchInterrupts();
        StoreAcquisitionErrors(info);
        EndWaitsIf([&](UMIWaits::Wait& wait) { return wait.Satisfied(info); });
    }
    if (const auto change = std::exchange(stateChange_, std::nullopt)) {
        EndWaitsIf([&](UMIWaits::Wait& wait) {
            return wait.GetAcqUnit().GetNumber() == change->unit &&
                   wait.StateChanging(change->oldState, change->newState);
        });
    }
}

UserModeInterruptInfo UserModeInterruptHandler::FetchInterrupts()
{
    UserModeInterruptInfo info;
    Status dropped = 0;
    Kernel::GetUserModeInterrupt(device_, true, info, dropped);
    for (uint32_t unit = 0; unit < kMaxAcqUnits; ++unit)
        info.acqUnit[unit].primaryEngineStopped |= std::exchange(engineStopped_[unit], false);
    return info;
}

void UserModeInterruptHandler::StoreAcquisitionErrors(const UserModeInterruptInfo& info)
{
    for (uint32_t unit = 0; unit < kMaxAcqUnits; ++unit) {
        const Status error = info.GetHighestPriorityAcquisitionError(unit);
        if (IsError(error) && board_.HasAcqUnit(unit))
            board_.GetAcqUnit(unit).SetAcquisitionError(error);
    }
}

template <typename Predicate>
void UserModeInterruptHandler::EndWaitsIf(Predicate isOver)
{
    const SyncLock guard(slotLock_);
    for (auto next = queued_.begin(); next != queued_.end();) {
        const SlotPosition slot = next++;
        if (isOver(*slot->wait))
            MoveSlot(slot, ended_);
    }
}

// Hands the board to the caller of the first ended wait and returns when it is back; false when there is
// none.
bool UserModeInterruptHandler::CompleteSlot()
{
    uint32_t waiter = 0;
    {
        const SyncLock guard(slotLock_);
        if (ended_.empty())
            return false;
        waiter = ended_.front().threadId;
        ended_.front().event.Set();
        MoveSlot(ended_.begin(), completed_);
    }
    board_.GetAccessManager().TransferAccess(waiter);
    return true;
}

} // namespace zkvora
