#include "Kernel/Interface/KernelInit.h"

#include "Kernel/Devices/VORADeviceTable.h"
#include "Kernel/Interface/KernelGate.h"
#include "Kernel/Memory/PhysMemMap.h"
#include "Shared/Allocation.h"
#include "Shared/ModuleStatic.h"
#include "Shared/Thread.h"

namespace zkvora {
namespace {

class KernelInit final : public iThread {
public:
    explicit KernelInit(Status& status) : finished_(status) { thread_ = StartThread(*this, status); }

    ~KernelInit() override
    {
        thread_.reset();
        VORADeviceTable::Destroy();
    }

    Status Wait() const
    {
        finished_.Wait();
        return status_;
    }

private:
    void threadMain(iThreadController*) override
    {
        PhysMemMap::Create(status_);
        VORADeviceTable::Create(status_);
        finished_.Set();
    }

    Status status_ = 0; // the thread's until it has finished
    ManualResetEvent finished_;
    ThreadHandle thread_;
};

ZKVORA_MODULE_STATIC std::unique_ptr<KernelInit> kernelInitObject;

} // namespace

void CreateKernelInit(Status& status)
{
    kernelInitObject = MakeUnique<KernelInit>(status, status);
    if (IsError(status))
        kernelInitObject.reset();
}

void DestroyKernelInit()
{
    kernelInitObject.reset();
    PhysMemMap::Destroy();
}

void WaitForKernelInit(Status& status)
{
    status = kernelInitObject ? kernelInitObject->Wait() : KRO_ERR_NOT_SUPPORTED;
}

void ReplaceKernelInit(Status& status)
{
    const SuspendedKernelUse thisCall;
    const ExclusiveKernelUse alone;
    // The module may have been stopped while this call stood aside.
    if (!kernelInitObject)
        return SetError(status, KRO_ERR_NOT_SUPPORTED);

    kernelInitObject.reset();
    PhysMemMap::Retire();
    CreateKernelInit(status);
    if (!IsError(status))
        WaitForKernelInit(status);
}

} // namespace zkvora
