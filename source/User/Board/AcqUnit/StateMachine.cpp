// The walk of an acquisition unit from one execution state to another.

#include "Platform/Thread.h"
#include "Shared/Allocation.h"
#include "User/Board/AcqUnit/ScopedCount.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Interrupt/UserModeInterruptHandler.h"

#include <algorithm>

namespace zkvora {

namespace {

enum class Direction { Up, Down };

} // namespace

struct VORAAcqUnit::Transition {
    ExecutionState from;
    uint32_t targets;
    Direction direction;
    void (VORAAcqUnit::*step)(Status&);
    ExecutionState to;
};

const VORAAcqUnit::Transition& VORAAcqUnit::ChooseTransition(ExecutionState state, ExecutionState target)
{
    using enum ExecutionState;
    using enum Direction;
    using Unit = VORAAcqUnit;
    constexpr uint32_t kLower = 0;
    constexpr uint32_t kOther = ~0u;
    constexpr uint32_t kStarted = StateMask(Running, Paused, Stopped);

    // The first row that fits is taken.
    // clang-format off
    static constexpr Transition transitions[] = {
        {Created,               kOther,             Up,   &Unit::Preinitialize,          Preinitialized},
        {Preinitialized,        kLower,             Down, &Unit::Unpreinitialize,        Created},
        {Preinitialized,        kOther,             Up,   &Unit::Initialize,             Initialized},
        {Initialized,           kLower,             Down, &Unit::Uninitialize,           Preinitialized},
        {Initialized,           kOther,             Up,   &Unit::Validate,               Validated},
        {Validated,             kLower,             Down, &Unit::Unvalidate,             Initialized},
        {Validated,             kOther,             Up,   &Unit::ConfigureBoard,         BoardConfigured},
        {BoardConfigured,       kLower,             Down, &Unit::UnconfigureBoard,       Validated},
        {BoardConfigured,       kOther,             Up,   &Unit::ConfigureAcquisition,   AcquisitionConfigured},
        {AcquisitionConfigured, kStarted,           Up,   &Unit::Run,                    Running},
        {AcquisitionConfigured, kOther,             Down, &Unit::UnconfigureAcquisition, BoardConfigured},
        {Running,               StateMask(Paused),  Up,   &Unit::Pause,                  Paused},
        {Running,               kOther,             Down, &Unit::Stop,                   Stopped},
        {Paused,                StateMask(Running), Up,   &Unit::Resume,                 Running},
        {Paused,                kOther,             Down, &Unit::Stop,                   Stopped},
        {Stopped,               kOther,             Down, &Unit::ResetAcquisition,       BoardConfigured},
    };
    // clang-format on

    return *std::ranges::find_if(transitions, [&](const Transition& row) {
        return row.from == state && (row.targets == kLower ? target < state : IsInMask(target, row.targets));
    });
}

ExecutionState VORAAcqUnit::ChangeExecutionState(ExecutionState target, Status& status)
{
    const BoardRef hold(board_, number_);
    const bool wasAcquiring = IsAcquiring();
    AwaitTransition();

    const ExecutionState stateOnEntry = state_;
    if (!IsValid(target)) {
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
        return stateOnEntry;
    }

    // The acquisition may have ended meanwhile, and from below the way to Stopped would start a new one.
    if (target == ExecutionState::Stopped && wasAcquiring && !IsAcquiring())
        return stateOnEntry;

    if (target > state_)
        CatchUpWithList();
    const ScopedCount inTransition(transitionDepth_);
    transitionThread_ = tThreadUtility::getCurrentThreadId();
    while (state_ != target) {
        const Transition& transition = ChooseTransition(state_, target);
        // A change of the list since its validation is seen first: the way down drops it.
        if (!MarkAcquiring(transition)) {
            while (state_ > ExecutionState::Initialized)
                TakeTransition(ChooseTransition(state_, ExecutionState::Initialized), stateOnEntry, status);
            continue;
        }
        if (!TakeTransition(transition, stateOnEntry, status))
            break;
    }
    return stateOnEntry;
}

void VORAAcqUnit::CatchUpWithList()
{
    if (!bufferList_ || IsInTransition() || IsAcquiring() || state_ < ExecutionState::Validated ||
        !bufferList_->ChangedSince(listSeen_))
        return;
    Status dropped = 0;
    ChangeExecutionState(ExecutionState::Initialized, dropped);
}

bool VORAAcqUnit::MarkAcquiring(const Transition& transition)
{
    const bool starts =
        transition.from == ExecutionState::AcquisitionConfigured && transition.to == ExecutionState::Running;
    return !starts || !bufferList_ || bufferList_->StartAcquiring(GetInterfaceId(), listSeen_);
}

void VORAAcqUnit::UnmarkAcquiring(ExecutionState next)
{
    if (bufferList_ && !zkvora::IsAcquiring(next))
        bufferList_->StopAcquiring(GetInterfaceId());
}

// Announcing a change lends the board to the waiters that it ends, so those find the unit in mid-walk.
void VORAAcqUnit::AwaitTransition()
{
    while (IsInTransition() && transitionThread_ != tThreadUtility::getCurrentThreadId()) {
        const ScopedCount parked(parkedCalls_);
        board_.YieldAccess();
    }
}

// Waits learn of a step down while all that they use is still there, and of a step up once it is there. The
// list's mark of an acquisition goes once the step has stopped the engine, since a change of the list that
// succeeds lets its caller free the memory that the list named. The waiters that the announcement ended
// return to their callers only once the walk is over (ExportFrame.cpp), so their next change is made.
bool VORAAcqUnit::TakeTransition(const Transition& transition, ExecutionState stateOnEntry, Status& status)
{
    UserModeInterruptHandler& handler = board_.GetInterruptHandler();
    const bool up = transition.direction == Direction::Up;
    if (up && IsError(status))
        return false;
    if (!up)
        handler.ExecutionStateChanging(number_, stateOnEntry, transition.to);

    Status stepStatus = 0;
    CatchOutOfMemory(stepStatus, [&] { (this->*transition.step)(stepStatus); });
    MergeStatus(status, stepStatus);
    UnmarkAcquiring(up && IsError(status) ? state_.load() : transition.to);
    if (up && IsError(status))
        return false;

    // The end of a short acquisition must not overtake the news of its start.
    const bool starts = transition.from == ExecutionState::AcquisitionConfigured && up;
    if (starts)
        handler.Suspend();
    state_ = transition.to;
    if (up)
        handler.ExecutionStateChanging(number_, stateOnEntry, transition.to);
    if (starts)
        handler.Resume();
    return true;
}

} // namespace zkvora
