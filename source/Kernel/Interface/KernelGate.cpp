#include "Kernel/Interface/KernelGate.h"

#include "Platform/Thread.h"

#include <atomic>
#include <cstdint>

namespace zkvora {
namespace {

// The number of running uses, and a flag. It is a bare word rather than a sync object because it has to work
// before the module starts and after it stops. Waiting is by polling, which only a start, a stop or a
// re-initialisation ever causes.
constinit std::atomic<uint32_t> gate{0};
constexpr uint32_t kClosed = 0x80000000;

void Pause()
{
    tThreadUtility::sleep(1);
}

void Enter()
{
    while (gate.fetch_add(1) & kClosed) {
        --gate;
        while (gate & kClosed)
            Pause();
    }
}

void Leave()
{
    --gate;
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
    while (gate.fetch_or(kClosed) & kClosed)
        Pause();
    while (gate != kClosed)
        Pause();
}

ExclusiveKernelUse::~ExclusiveKernelUse()
{
    gate &= ~kClosed;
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
