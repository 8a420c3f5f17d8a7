#include "Module/ModuleEntry.h"

#include "Kernel/Interface/KernelFunctions.h"
#include "Kernel/Interface/KernelGate.h"
#include "Kernel/Interface/KernelInit.h"
#include "Kernel/Interface/KernelSideDispatch.h"
#include "Kernel/Memory/PhysMemMap.h"
#include "Platform/Package.h"
#include "Platform/Process.h"
#include "Shared/Allocation.h"
#include "Shared/ImageServices.h"
#include "Shared/LoadStatus.h"
#include "Shared/ModuleCall.h"
#include "Shared/Unloading.h"
#include "User/Board/SerialConnection.h"
#include "User/Board/VORABoard.h"
#include "User/Buffer/BufferListContainer.h"
#include "User/Buffer/BufferManager.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/Interface/Bridges/FendryHelper.h"
#include "User/ThreadPool/ThreadPool.h"
#include "User/TriggerDrive/PulseList.h"

namespace zkvora {
namespace {

constexpr tYQVersion kPlatformBuiltWith = 0x0210C001;
constexpr tYQVersion kOldestPlatform = 0x0180C000;

void StartUserHalf(Status& status)
{
    SetUnloading(false);
    LookForAbandonedDraftsAgain();
    BufferManager::Initialize(status);
    BufferListContainer::Initialize(status);
    ThreadPool::Initialize(status);
}

// Buffers and pulses are given back through kernel calls, so the kernel half must still be there.
void StopUserHalf()
{
    ThreadPool::Shutdown();
    FendryHelper::singleton.Reset();
    PulseList::Clear();
    SerialConnection::RemoveAll();
    BufferListContainer::Shutdown();
    BufferManager::Shutdown();
}

void StartKernelHalf(Status& status)
{
    if (IsError(status))
        return;

    const ExclusiveKernelUse alone;
    Kernel::Imp::interfaceFilesDeployed = false;
    theDispatcher = MakeUnique<KernelSideDispatch>(status);
    CreateKernelInit(status);
}

void StopKernelHalf()
{
    const ExclusiveKernelUse alone;
    DestroyKernelInit();
    theDispatcher.reset();
}

void Stop()
{
    StopUserHalf();
    StopKernelHalf();
    ForgetMerrowServices();
}

Status Start()
{
    Status status = qslCompareVersion(kPlatformBuiltWith, kOldestPlatform);
    MergeStatus(status, LoadStatus());
    if (IsError(status))
        return status;

    CatchOutOfMemory(status, [&] { StartUserHalf(status); });
    StartKernelHalf(status);
    // Nobody stops a module that failed to start, and its threads must not outlive its code.
    if (IsError(status))
        Stop();
    return status;
}

// An unload can follow the load at once, while the initialiser is still setting the memory up.
void AwaitKernelHalf()
{
    const KernelUse use;
    Status ignored = 0;
    WaitForKernelInit(ignored);
}

// Closing the boards ends every wait, and the calls that waited then leave; they may drop the last hold of a
// board, which takes the kernel half, the serial connections and the registry. New calls are turned away from
// the moment the module is unloading, so once those have left, only what an open under way made is still
// open, and nothing takes it again.
void CloseEverything()
{
    Status ignored = 0;
    CatchOutOfMemory(ignored, VORABoard::CloseAllBoards);
    ModuleCall::AwaitOthers();
    CatchOutOfMemory(ignored, VORABoard::CloseAllBoards);
}

void PrepareUnload()
{
    AwaitKernelHalf();
    SetUnloading(true);
    CloseEverything();
    StopUserHalf();
    PhysMemMap::FreeProcessBlocks(tProcessUtility::getCurrentProcessId());
}

} // namespace

Status yqMain(ModuleReason reason) noexcept
{
    if (reason == ModuleReason::Start)
        return Start();
    if (reason == ModuleReason::Unloading)
        PrepareUnload();
    if (reason == ModuleReason::Stop)
        Stop();
    return KRO_SUCCESS;
}

} // namespace zkvora
