/*
 * Holds the module's one list of pulses behind a mutex and passes the steps of a unit on to the
 * pulses in it. A pulse enters through CreatePulse once its request has been accepted, and leaves
 * through Remove, through the closing of its last unit, or through Clear.
 */
#include "User/TriggerDrive/PulseList.h"

#include "Shared/Allocation.h"
#include "Shared/LoadStatus.h"
#include "Shared/ModuleStatic.h"

#include <algorithm>

namespace zkvora {
namespace {

ZKVORA_MODULE_STATIC Mutex pulseListLock{LoadStatus()};
ZKVORA_MODULE_STATIC std::vector<PulseRef> pulseList;

void NotifyAll(void (Pulse::*notify)(VORAAcqUnit&, Status&), VORAAcqUnit& unit, Status& status)
{
    // A fresh status, so that an earlier failure of the caller does not keep the pulses from being
    // told.
    Status own = 0;
    const SyncLock guard(pulseListLock);
    for (const PulseRef& pulse : pulseList)
        ((*pulse).*notify)(unit, own);
    MergeStatus(status, own);
}

} // namespace

void PulseList::Add(PulseRef pulse)
{
    const SyncLock guard(pulseListLock);
    pulseList.push_back(std::move(pulse));
}

PulseRef PulseList::Find(uint32_t publicId)
{
    const SyncLock guard(pulseListLock);
    const auto found = std::ranges::find(pulseList, publicId, &Pulse::GetPublicId);
    return found != pulseList.end() ? *found : nullptr;
}

void PulseList::Remove(Pulse& pulse)
{
    // Done before the list lock is taken, because stopping acquires boards, which come first in
    // the lock order. A retired pulse refuses to start, so it cannot run again before it is
    // erased.
    pulse.Retire();
    const SyncLock guard(pulseListLock);
    std::erase_if(pulseList, [address = &pulse](const PulseRef& listed) { return listed.get() == address; });
}

void PulseList::Clear()
{
    const SyncLock guard(pulseListLock);
    // Assigning an empty vector gives up the storage as well, which clear() would keep.
    pulseList = std::vector<PulseRef>();
}

void PulseList::StopAcqUnitPulses(VORAAcqUnit& unit)
{
    const SyncLock guard(pulseListLock);
    // The predicate does the work: it stops each pulse on this unit, and only those to be disposed
    // of with their last unit are erased.
    std::erase_if(pulseList, [&](const PulseRef& pulse) { return pulse->StopWithUnit(unit); });
}

void PulseList::NotifyAcqUnitIsRunning(VORAAcqUnit& unit, Status& status)
{
    NotifyAll(&Pulse::NotifyAcqUnitIsRunning, unit, status);
}

void PulseList::NotifyAcqUnitIsStopped(VORAAcqUnit& unit, Status& status)
{
    NotifyAll(&Pulse::NotifyAcqUnitIsStopped, unit, status);
}

uint32_t CreatePulse(const PulseConfig& config, Status& status)
{
    if (IsError(status))
        return 0;

    uint32_t publicId = 0;
    CatchOutOfMemory(status, [&] {
        const PulseRef pulse(new Pulse(config, status));
        if (IsError(status))
            return;
        PulseList::Add(pulse);
        // Set last, so a refused request or a failed allocation in Add still returns 0.
        publicId = pulse->GetPublicId();
    });
    return publicId;
}

} // namespace zkvora
