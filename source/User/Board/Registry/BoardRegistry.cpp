#include "User/Board/Registry/BoardRegistry.h"

#include "Shared/Allocation.h"
#include "Shared/LoadStatus.h"
#include "Shared/LookupGate.h"
#include "Shared/ModuleStatic.h"
#include "Shared/Sync.h"

#include <algorithm>
#include <list>

namespace zkvora {

namespace {

// Lists, because moving a board from one to the other must not need memory.
using BoardList = std::list<std::unique_ptr<VORABoard>>;

ZKVORA_MODULE_STATIC ReentrantMutex mapMutex{LoadStatus()};
// The live list changes behind it too, so that finding the board of a call takes only one of the gate's
// locks.
ZKVORA_MODULE_STATIC LookupGate lookups{LoadStatus()};
ZKVORA_MODULE_STATIC BoardList livePublicIdMap;
ZKVORA_MODULE_STATIC BoardList deadPublicIdMap;

template <typename Predicate>
VORABoard* FindIn(const BoardList& boards, const Predicate& accepts)
{
    const auto row = std::ranges::find_if(boards, [&](const auto& board) { return accepts(*board); });
    return row == boards.end() ? nullptr : row->get();
}

BoardList::iterator RowOf(BoardList& boards, const VORABoard& board)
{
    return std::ranges::find_if(boards, [&](const auto& row) { return row.get() == &board; });
}

} // namespace

VORABoard* BoardRegistry::Use(uint32_t id)
{
    const uint32_t serial = PublicId::Decode(id).GetSerial();
    return lookups.Look([&] {
        VORABoard* board = FindIn(
            livePublicIdMap, [&](const VORABoard& live) { return live.GetPublicId().GetSerial() == serial; });
        if (board)
            ++board->useWord_;
        return board;
    });
}

VORABoard* BoardRegistry::UseFirst()
{
    return lookups.Look([&]() -> VORABoard* {
        if (livePublicIdMap.empty())
            return nullptr;
        VORABoard* board = livePublicIdMap.front().get();
        ++board->useWord_;
        return board;
    });
}

bool BoardRegistry::EndUse(VORABoard& board)
{
    // Only the last use can delete the board or be asked to delete its closed units first, and only the
    // holder of a use can retire the board or close a unit; the flags share the count's word, so an end
    // that saw neither fails and looks again if one is set meanwhile. So the other ends need no lock.
    constexpr uint32_t kFlags = VORABoard::kDead | VORABoard::kTeardownPending;
    for (uint32_t word = board.useWord_; (word & VORABoard::kUses) > 1 || !(word & kFlags);) {
        if (board.useWord_.compare_exchange_weak(word, word - 1))
            return true;
    }

    const SyncLock lock(mapMutex);
    uint32_t word = board.useWord_;
    do {
        if ((word & VORABoard::kUses) == 1 && (word & VORABoard::kTeardownPending)) {
            board.useWord_ &= ~VORABoard::kTeardownPending;
            return false;
        }
    } while (!board.useWord_.compare_exchange_weak(word, word - 1));

    // Deleting gives the device back. That happens under the lock, so that no open finds it still taken.
    if ((word & VORABoard::kUses) == 1 && (word & VORABoard::kDead))
        deadPublicIdMap.erase(RowOf(deadPublicIdMap, board));
    return true;
}

VORABoard* BoardRegistry::BeginOpen(const VORABoard::Match& match, const VORABoard::Creator& creator,
                                    bool& created, Status& status)
{
    const SyncLock lock(mapMutex);
    VORABoard* board = FindIn(livePublicIdMap, match);
    if (!board)
        board = FindIn(deadPublicIdMap, match);
    created = board == nullptr;
    if (created)
        board = Create(creator, status);
    if (!board)
        return nullptr;

    SetDead(*board, false);
    ++board->opensInProgress_;
    ++board->useWord_;
    return board;
}

void BoardRegistry::EndOpen(VORABoard& board)
{
    const SyncLock lock(mapMutex);
    --board.opensInProgress_;

    // Closing all boards retires even one that an open is waiting for.
    SetDead(board, false);
}

VORABoard* BoardRegistry::Create(const VORABoard::Creator& creator, Status& status)
{
    VORABoard* registered = nullptr;
    CatchOutOfMemory(status, [&] {
        std::unique_ptr<VORABoard> board = creator(status);
        if (!board)
            return SetError(status, KRO_ERR_OUT_OF_MEMORY);
        board->FinishConstruction(status);
        if (!IsError(status)) {
            const LookupGate::Change change(lookups);
            registered = livePublicIdMap.emplace_back(std::move(board)).get();
        }
    });
    return registered;
}

void BoardRegistry::Rename(VORABoard& board, std::string interfaceFile)
{
    const SyncLock lock(mapMutex);
    board.associatedInterfaceFilename_ = std::move(interfaceFile);
}

void BoardRegistry::Retire(VORABoard& board)
{
    const SyncLock lock(mapMutex);
    SetDead(board, true);
}

void BoardRegistry::RetireUnlessOpening(VORABoard& board)
{
    const SyncLock lock(mapMutex);
    if (board.opensInProgress_ == 0)
        SetDead(board, true);
}

void BoardRegistry::SetDead(VORABoard& board, bool dead)
{
    const uint32_t before =
        dead ? board.useWord_.fetch_or(VORABoard::kDead) : board.useWord_.fetch_and(~VORABoard::kDead);
    if (((before & VORABoard::kDead) != 0) == dead)
        return;
    BoardList& from = dead ? livePublicIdMap : deadPublicIdMap;
    BoardList& to = dead ? deadPublicIdMap : livePublicIdMap;
    const LookupGate::Change change(lookups);
    to.splice(to.end(), from, RowOf(from, board));
}

uint32_t BoardRegistry::GetNumLiveBoards()
{
    const SyncLock lock(mapMutex);
    return static_cast<uint32_t>(livePublicIdMap.size());
}

} // namespace zkvora
