#pragma once

#include "Shared/Status.h"
#include "Shared/Sync.h"

#include <cstdint>
#include <list>

namespace zkvora {

/// The lock of a board or a serial connection: re-entrant, and granted in order of arrival. Unlike a mutex,
/// its holder can park it around blocking work, or lend it to a named thread that then runs ahead of the
/// queue. Only the two locks above the boards in the lock order (docs/architecture.md) may be held while
/// waiting for it, and a thread that holds one board's never waits for another's, but for a fresh board
/// under that order's one exception: each thread keeps a record of the boards that it holds, and the
/// sanitizer builds abort where a thread that holds one board has to wait for a different one.
class AccessManager {
public:
    /// What the lock guards; only boards are recorded.
    enum class Guards { Board, Other };

    explicit AccessManager(Status& status, Guards guards = Guards::Other);
    ~AccessManager();

    /// Takes one level for the calling thread. Never fails: without memory it waits for some.
    void Acquire();
    void Release();

    /// Gives up all of the caller's levels until its Resume, which queues for them like a newcomer.
    void Suspend();
    void Resume();

    /// Makes that thread the holder at once, whether it is queued, suspended or not here yet; in the last
    /// case its next Acquire claims the level. Returns when it has released or suspended, with the caller
    /// holding the access again ahead of every other waiter.
    void TransferAccess(uint32_t threadId);

    /// A place for a breakpoint at which the lists are consistent.
    void DebugDump();

    /// The threads that wait for the access now.
    uint32_t GetNumPending();

    /// Whether the calling thread holds a board's lock other than this one.
    bool ThreadHoldsAnotherBoard() const;
    /// Whether the calling thread holds any board's lock.
    static bool ThreadHoldsABoard();

private:
    struct Entry {
        explicit Entry(Status& status) : wakeEvent(status) {}

        uint32_t threadId = 0;
        uint32_t exclusiveCount = 0;
        bool handedOver = false; ///< its one level came from TransferAccess and is not claimed yet
        AutoResetEvent wakeEvent;
    };
    /// Entries only ever move between the lists, so that the operations do not allocate.
    using EntryList = std::list<Entry>;
    using EntryPosition = EntryList::iterator;

    void CreateEntry(Status& status);
    EntryPosition TakeEntry(uint32_t threadId);
    bool IsHeldBy(uint32_t threadId) const;
    void Schedule(EntryList& list, EntryPosition entry);
    void GrantTo(uint32_t threadId);
    void Wake(EntryPosition pendingEntry);
    void WakeFirstWaiter();
    void AwaitGrant(Entry& entry);
    void AddLevel();
    void RecordHeld();
    void RecordLetGo();
    void CheckWait() const;

    const Guards guards_;
    Mutex lock_;
    EntryList active_; ///< the holder; empty only while nobody is pending
    EntryList pending_;
    EntryList suspended_;
    EntryList free_;
};

/// One level of an AccessManager for the length of a scope.
class ScopedAccess {
public:
    explicit ScopedAccess(AccessManager& access) : access_(access) { access_.Acquire(); }
    ~ScopedAccess() { access_.Release(); }
    ScopedAccess(const ScopedAccess&) = delete;
    ScopedAccess& operator=(const ScopedAccess&) = delete;

private:
    AccessManager& access_;
};

/// Parks the calling thread's access for the length of a scope.
class SuspendedAccess {
public:
    explicit SuspendedAccess(AccessManager& access) : access_(access) { access_.Suspend(); }
    ~SuspendedAccess() { access_.Resume(); }
    SuspendedAccess(const SuspendedAccess&) = delete;
    SuspendedAccess& operator=(const SuspendedAccess&) = delete;

private:
    AccessManager& access_;
};

} // namespace zkvora
