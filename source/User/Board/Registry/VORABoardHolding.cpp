// Finding a board by its id, holding it and closing it.

#include "Platform/Thread.h"
#include "User/Board/BoundOpen.h"
#include "User/Board/CallsInFlight.h"
#include "User/Board/Registry/BoardRegistry.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"

#include <algorithm>

namespace zkvora {

// An id that the thread has bound finds only the open that it is bound to.
bool VORABoard::HasOpenOf(uint32_t id) const
{
    const VORAAcqUnit* unit = FindAcqUnit(PublicId::UnitNumberOf(id));
    const std::optional<uint64_t> bound = BoundOpen::Of(id);
    return unit && (!bound || *bound == unit->GetOpenNumber());
}

// The use that the registry counts passes to the BoardRef, so the check for the open runs on a
// board that is held. An id that is bound to an earlier open of the same unit number gives an
// empty ref.
BoardRef VORABoard::LookupAndAcquire(uint32_t id)
{
    VORABoard* board = BoardRegistry::Use(id);
    if (!board)
        return {};
    BoardRef ref = BoardRef::Adopt(*board, PublicId::UnitNumberOf(id));
    if (!board->HasOpenOf(id))
        ref.Reset();
    return ref;
}

uint64_t VORABoard::OpenNumberOf(uint32_t id)
{
    const BoardRef board = LookupAndAcquire(id);
    return board ? board.GetAcqUnit().GetOpenNumber() : BoundOpen::kNoOpen;
}

BoardRef VORABoard::LookupAndCatchUp(uint32_t id)
{
    BoardRef ref = LookupAndAcquire(id);
    if (ref)
        ref.GetAcqUnit().CatchUpWithList();
    return ref;
}

uint32_t VORABoard::GetNumOpenBoards()
{
    return BoardRegistry::GetNumLiveBoards();
}

bool VORABoard::DebugDumpAccessManager(uint32_t id)
{
    VORABoard* board = BoardRegistry::Use(id);
    if (!board)
        return false;
    board->accessManager_.DebugDump();
    board->DropUse();
    return true;
}

// The use is counted before the wait for access, so the board is already in use while the thread
// waits.
void VORABoard::AcquireBoard()
{
    ++useWord_;
    accessManager_.Acquire();
}

// Access goes first: DropUse may have to take it anew, and does not touch the board after EndUse
// has returned true.
void VORABoard::ReleaseBoard()
{
    accessManager_.Release();
    DropUse();
}

void VORABoard::YieldAccess()
{
    const SuspendedAccess suspended(accessManager_);
    tThreadUtility::yield();
}

void VORABoard::DropUse()
{
    while (!BoardRegistry::EndUse(*this)) {
        const ScopedAccess access(accessManager_);
        DeleteClosedUnits();
    }
}

// A caller that was woken by the closing may have taken the unit up again, and is woken anew on the way down.
void VORABoard::DeleteClosedUnits()
{
    // Needs access to the board. The front unit is fetched anew each round, because YieldAccess
    // lets other threads change the list. A unit in use at Preinitialized is waited for, then
    // stepped down to Created, and erased in a later round if nobody has taken it up meanwhile.
    while (!closedUnits_.empty()) {
        VORAAcqUnit& unit = *closedUnits_.front();
        Status dropped = 0;
        if (unit.IsInUse())
            YieldAccess();
        else if (unit.GetExecutionState() != ExecutionState::Created)
            unit.ChangeExecutionState(ExecutionState::Created, dropped);
        else
            closedUnits_.erase(closedUnits_.begin());
    }
}

void VORABoard::CloseAcqUnit(uint32_t unitNumber, bool freeResources, Status& status)
{
    const auto open = std::ranges::find(units_, unitNumber, &VORAAcqUnit::GetNumber);
    if (open == units_.end())
        return;

    useWord_ |= kTeardownPending;
    // The unit itself does not move, only its pointer, so the reference outlasts the erase below.
    // It is destroyed later, by DeleteClosedUnits. A second close of the number finds nothing and
    // leaves the status alone.
    VORAAcqUnit& unit = *closedUnits_.emplace_back(std::move(*open));
    units_.erase(open);
    CallsInFlight::Ended(unit.GetOpenNumber());
    if (freeResources)
        unit.MarkClosing();
    unit.ChangeExecutionState(ExecutionState::Created, status);

    if (units_.empty())
        BoardRegistry::RetireUnlessOpening(*this);
}

void VORABoard::CloseBoard(Status& status)
{
    // A board without units has no last CloseAcqUnit to retire it, so that is done here.
    if (units_.empty())
        BoardRegistry::Retire(*this);
    while (!units_.empty())
        CloseAcqUnit(units_.front()->GetNumber(), true, status);
}

void VORABoard::CloseAllBoards()
{
    while (VORABoard* board = BoardRegistry::UseFirst()) {
        const BoardRef hold = BoardRef::Adopt(*board, 0);
        // Each board gets a fresh status, so a failure on one is not carried to the next.
        Status dropped = 0;
        board->CloseBoard(dropped);
    }
}

} // namespace zkvora
