#include "User/Board/AccessManager.h"

#include "Platform/Thread.h"
#include "Shared/Allocation.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace zkvora {
namespace {

constexpr uint32_t kInitialEntries = 100;
constexpr uint32_t kRetryDelayMs = 50;

template <typename List>
auto FindEntry(List& list, uint32_t threadId)
{
    return std::ranges::find(list, threadId, &List::value_type::threadId);
}

/// The boards whose locks the calling thread holds: one at a time, and two only while it reads a fresh board
/// under the one exception of the lock order (docs/architecture.md). More than the array holds are not
/// recorded.
struct HeldBoards {
    static constexpr size_t kCapacity = 4;
    std::array<const AccessManager*, kCapacity> boards{};
    size_t count = 0;

    bool Contains(const AccessManager* board) const
    {
        return std::find(boards.begin(), boards.begin() + count, board) != boards.begin() + count;
    }
};

thread_local HeldBoards heldBoards;

} // namespace

AccessManager::AccessManager(Status& status, Guards guards) : guards_(guards), lock_(status)
{
    for (uint32_t i = 0; i < kInitialEntries && !IsError(status); ++i)
        CreateEntry(status);
}

AccessManager::~AccessManager() = default;

void AccessManager::Acquire()
{
    const uint32_t self = tThreadUtility::getCurrentThreadId();
    RecordHeld();
    const SyncLock guard(lock_);
    if (!IsHeldBy(self))
        return Schedule(free_, TakeEntry(self));
    AddLevel();
}

// A level that was handed over is the one that its thread claims now.
void AccessManager::AddLevel()
{
    Entry& holder = active_.front();
    if (!std::exchange(holder.handedOver, false))
        ++holder.exclusiveCount;
}

void AccessManager::Release()
{
    const SyncLock guard(lock_);
    if (--active_.front().exclusiveCount != 0)
        return;
    RecordLetGo();
    free_.splice(free_.begin(), active_);
    WakeFirstWaiter();
}

void AccessManager::Suspend()
{
    RecordLetGo();
    const SyncLock guard(lock_);
    // A level that was handed over and never claimed is all that its thread has: nothing is left to park.
    EntryList& parking = active_.front().handedOver ? free_ : suspended_;
    parking.splice(parking.begin(), active_);
    WakeFirstWaiter();
}

void AccessManager::Resume()
{
    const uint32_t self = tThreadUtility::getCurrentThreadId();
    RecordHeld();
    const SyncLock guard(lock_);
    if (IsHeldBy(self))
        return;
    if (const auto entry = FindEntry(suspended_, self); entry != suspended_.end())
        Schedule(suspended_, entry);
}

void AccessManager::TransferAccess(uint32_t threadId)
{
    const SyncLock guard(lock_);
    if (IsHeldBy(threadId))
        return;
    Entry& giver = active_.front();
    pending_.splice(pending_.begin(), active_);
    GrantTo(threadId);
    AwaitGrant(giver);
}

void AccessManager::DebugDump()
{
    const SyncLock guard(lock_);
}

uint32_t AccessManager::GetNumPending()
{
    const SyncLock guard(lock_);
    return static_cast<uint32_t>(pending_.size());
}

bool AccessManager::ThreadHoldsAnotherBoard() const
{
    return heldBoards.count > (heldBoards.Contains(this) ? 1 : 0);
}

bool AccessManager::ThreadHoldsABoard()
{
    return heldBoards.count != 0;
}

void AccessManager::RecordHeld()
{
    if (guards_ == Guards::Board && !heldBoards.Contains(this) && heldBoards.count < HeldBoards::kCapacity)
        heldBoards.boards[heldBoards.count++] = this;
}

// Compiled into the sanitizer builds only. A board that nobody else holds or waits for is taken at once, so
// only a wait can close a cycle: two threads, each holding one board and waiting for the other's.
void AccessManager::CheckWait() const
{
#if defined(ZKVORA_CHECK_INVARIANTS)
    if (guards_ == Guards::Board && ThreadHoldsAnotherBoard()) {
        std::fprintf(stderr, "zkvora: a thread that holds one board waits for another's\n");
        std::abort();
    }
#endif
}

void AccessManager::RecordLetGo()
{
    HeldBoards& held = heldBoards;
    const auto end = held.boards.begin() + held.count;
    const auto at = std::find(held.boards.begin(), end, this);
    if (at == end)
        return;
    std::copy(at + 1, end, at);
    --held.count;
}

void AccessManager::CreateEntry(Status& status)
{
    if (CatchOutOfMemory(
            status, [&] { free_.emplace_front(status); }, kStatusOutOfMemory) &&
        IsError(status))
        free_.pop_front();
}

// The entry is left on the free list, for the caller to move.
AccessManager::EntryPosition AccessManager::TakeEntry(uint32_t threadId)
{
    while (free_.empty()) {
        Status status = 0;
        CreateEntry(status);
        if (IsError(status))
            tThreadUtility::sleep(kRetryDelayMs);
    }
    Entry& entry = free_.front();
    entry.threadId = threadId;
    entry.exclusiveCount = 1;
    entry.handedOver = false;
    return free_.begin();
}

bool AccessManager::IsHeldBy(uint32_t threadId) const
{
    return !active_.empty() && active_.front().threadId == threadId;
}

void AccessManager::Schedule(EntryList& list, EntryPosition entry)
{
    if (active_.empty())
        return active_.splice(active_.begin(), list, entry);
    CheckWait();
    pending_.splice(pending_.end(), list, entry);
    AwaitGrant(*entry);
}

void AccessManager::GrantTo(uint32_t threadId)
{
    if (const auto entry = FindEntry(pending_, threadId); entry != pending_.end())
        return Wake(entry);
    if (const auto entry = FindEntry(suspended_, threadId); entry != suspended_.end())
        return active_.splice(active_.begin(), suspended_, entry);

    active_.splice(active_.begin(), free_, TakeEntry(threadId));
    active_.front().handedOver = true;
}

void AccessManager::Wake(EntryPosition pendingEntry)
{
    active_.splice(active_.begin(), pending_, pendingEntry);
    pendingEntry->wakeEvent.Set();
}

void AccessManager::WakeFirstWaiter()
{
    if (!pending_.empty())
        Wake(pending_.begin());
}

// Taking the lock again also means that the granting thread is done with the manager, which the new holder
// may be about to delete.
void AccessManager::AwaitGrant(Entry& entry)
{
    lock_.Unlock();
    entry.wakeEvent.Wait();
    lock_.Lock();
}

} // namespace zkvora
