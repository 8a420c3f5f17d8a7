#include "Kernel/Interface/KernelGate.h"

#include "Platform/Thread.h"
#include "Shared/SpreadCount.h"

#include <atomic>

namespace zkvora {
namespace {

// The running uses, and a flag. They are bare words rather than sync objects because they have to work before
// the module starts and after it stops. Waiting is by polling, which only a start, a stop or a
// re-initialisation ever causes. Every kernel call passes here, so a thread counts itself in one of several
// words, chosen by its id, and the calls of threads whose ids fall on different words do not write one cache
// line.
constinit SpreadCount uses;
alignas(64) constinit std::atomic<bool> closed{false};

void Pause()
{
    tThreadUtility::sleep(1);
}

void Enter()
{
    for (uses.Raise(); closed; uses.Raise()) {
        uses.Lower();
        while (closed)
            Pause();
    }
}

void Leave()
{
    uses.Lower();
}

} // namespace

KernelUse::KernelUse()
{
    Enter();
}

KernelUse::~KernelUse()
{
    Leave();
}

ExclusiveKernelUse::ExclusiveKernelUse()
{
    while (closed.exchange(true))
        Pause();
    while (!uses.IsZero())
        Pause();
}

ExclusiveKernelUse::~ExclusiveKernelUse()
{
    closed = false;
}

SuspendedKernelUse::SuspendedKernelUse()
{
    Leave();
}

SuspendedKernelUse::~SuspendedKernelUse()
{
    Enter();
}

} // namespace zkvora
