// Lets the lookups in a table that every device or board uses for each call run side by side, without a
// lock or a word that all of them write.
#pragma once

#include "Shared/SpreadCount.h"
#include "Shared/Sync.h"

#include <atomic>
#include <cstdint>

namespace zkvora {

/// Keeps a table steady for short lookups, and lets a change in alone. The table's owner holds one and keeps
/// its own re-entrant lock: a change runs under that lock, and a lookup takes the lock only while a change
/// runs. So the calls of different cameras neither wait for each other nor write one cache line. A change
/// waits for the lookups that are running by polling, so a lookup must not wait for anything, and changes
/// should be rare.
class LookupGate {
public:
    /// Runs `lookUp()` beside other lookups, or under `lock` while a change runs, and returns its result.
    template <class Lock, class LookUp>
    auto Look(const Lock& lock, LookUp lookUp) const
    {
        {
            const Reading reading(*this);
            if (reading.Steady())
                return lookUp();
        }
        const SyncLock guard(lock);
        return lookUp();
    }

    /// Holds the lookups off the table while it lives. The owner's lock must be held for as long.
    class Change {
    public:
        explicit Change(LookupGate& gate);
        ~Change() { --gate_.changes_; }
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        LookupGate& gate_;
    };

private:
    class Reading {
    public:
        explicit Reading(const LookupGate& gate) : lookups_(gate.lookups_)
        {
            lookups_.Raise();
            steady_ = gate.changes_ == 0;
        }
        ~Reading() { lookups_.Lower(); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

        bool Steady() const { return steady_; }

    private:
        SpreadCount& lookups_;
        bool steady_ = false;
    };

    mutable SpreadCount lookups_;
    alignas(64) std::atomic<uint32_t> changes_{0}; ///< Changed only under the owner's lock.
};

} // namespace zkvora
