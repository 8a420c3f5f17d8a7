#pragma once

#include "User/TriggerDrive/Pulse.h"

namespace zkvora {

/// Every pulse that applications can name, with one reference to each. There is one list for the module. Its
/// lock is taken after a board and before a pulse.
class PulseList {
public:
    /// Throws std::bad_alloc.
    static void Add(PulseRef pulse);
    static PulseRef Find(uint32_t publicId);

    /// Stops the pulse wherever it runs, for good, so the caller holds no lock.
    static void Remove(Pulse& pulse);

    /// Drops the pulses that applications left behind. For the module entry, after the boards are closed.
    static void Clear();

    /// For the unit's steps, which hold its board. They run whatever the status.
    static void StopAcqUnitPulses(VORAAcqUnit& unit);
    static void NotifyAcqUnitIsRunning(VORAAcqUnit& unit, Status& status);
    static void NotifyAcqUnitIsStopped(VORAAcqUnit& unit, Status& status);
};

/// Checks the request and lists a stopped pulse for it. Returns its public id; 0 on failure.
uint32_t CreatePulse(const PulseConfig& config, Status& status);

inline PulseRef FindPulse(uint32_t publicId)
{
    return PulseList::Find(publicId);
}

inline void RemovePulse(Pulse& pulse)
{
    PulseList::Remove(pulse);
}

} // namespace zkvora
