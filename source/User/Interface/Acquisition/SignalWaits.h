// What the signal waits of a session share with the waits that the graphical environment queues.
#pragma once

#include "User/TriggerDrive/SignalConversion.h"

namespace zkvora {

class VORAAcqUnit;

/// Refuses what a wait for the signal would refuse before it blocks: a signal that the unit's board lacks, or
/// a unit that is not initialised.
void RequireWaitableSignal(const VORAAcqUnit& unit, Signal signal, Status& status);

} // namespace zkvora
