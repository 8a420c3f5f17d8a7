#pragma once

#include "Shared/Status.h"

// The kernel half comes up on a thread of its own, so that loading the module does not wait for the search
// for devices. The outcome of that start-up is the first status of every kernel call.
namespace zkvora {

// These two need an `ExclusiveKernelUse`. Creating starts the thread and returns; destroying waits for it and
// takes every device and every block of physical memory along.
void CreateKernelInit(Status& status);
void DestroyKernelInit();

// Needs a use of either kind. Replaces whatever the status holds by the outcome of the start-up.
void WaitForKernelInit(Status& status);

// For a kernel call: lets the other calls end, searches for devices afresh and reports the outcome.
void ReplaceKernelInit(Status& status);

} // namespace zkvora
