#include "Shared/ModuleCall.h"

#include "Platform/Thread.h"
#include "Shared/SpreadCount.h"
#include "Shared/Unloading.h"

#include <cstdint>

namespace zkvora {
namespace {

// Every export passes here, so the count is spread over words, as the kernel's gate spreads its own. The
// wait is by polling, which only an unload ever causes.
constinit SpreadCount calls;
constinit thread_local uint32_t depth = 0;

} // namespace

// The count is raised before the flag is read, and the unload sets the flag before it reads the count, so
// either the unload waits for this call or the call sees the flag.
ModuleCall::ModuleCall() : nested_(depth++ != 0)
{
    if (nested_)
        return;
    calls.Raise();
    counted_ = !IsUnloading();
    if (!counted_)
        calls.Lower();
}

ModuleCall::~ModuleCall()
{
    --depth;
    if (counted_)
        calls.Lower();
}

void ModuleCall::AwaitOthers()
{
    // A thread that unloads the module from inside a call must not wait for itself.
    const bool inCall = depth != 0;
    if (inCall)
        calls.Lower();
    while (!calls.IsZero())
        tThreadUtility::sleep(1);
    if (inCall)
        calls.Raise();
}

} // namespace zkvora
