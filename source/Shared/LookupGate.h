// Lets the lookups in a table that every device or board uses for each call run side by side, without the
// table's lock or a word that all of them write.
#pragma once

#include "Platform/Thread.h"
#include "Shared/Status.h"
#include "Shared/Sync.h"

#include <array>
#include <cstddef>

namespace zkvora {

/// Keeps a table steady for short lookups, and lets a change in alone. The table's owner holds one; a lookup
/// holds one of several small locks, chosen by its thread's id, and a change holds them all. So the lookups
/// of threads on different locks neither wait for each other nor write one cache line. Whoever has to wait, a
/// change for the lookups that run or a lookup for the change, waits for a platform mutex, which lends its
/// priority to the holder: a thread of low priority inside a lookup runs at the change's priority until it
/// leaves. A lookup must not wait for anything, nor run inside a change on its own thread.
class LookupGate {
public:
    /// Reports a lock that cannot be opened; the gate must then not be used. It throws nothing, so that a
    /// gate can be built at load.
    explicit LookupGate(Status& status);

    /// Runs `lookUp()` beside the lookups of other threads, and returns its result.
    template <class LookUp>
    auto Look(LookUp lookUp) const
    {
        const SyncLock slot(slots_[tThreadUtility::getCurrentThreadId() % kSlots]);
        return lookUp();
    }

    /// Holds the lookups off the table while it lives, once those that were running have ended.
    class Change {
    public:
        explicit Change(LookupGate& gate);
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        LookupGate& gate_;
    };

private:
    static constexpr std::size_t kSlots = 16;

    std::array<Mutex, kSlots> slots_;
};

} // namespace zkvora
