// The kernel functions of the device table, of the kernel half as a whole, and of memory.

#include "Kernel/Devices/VORADeviceTable.h"
#include "Kernel/Interface/KernelFunctions.h"
#include "Kernel/Interface/KernelInit.h"
#include "Kernel/Memory/PhysMemMap.h"
#include "Platform/Bus.h"
#include "Shared/MemBlock.h"

namespace zkvora::Kernel {

constinit std::atomic<bool> Imp::interfaceFilesDeployed{false};

uint32_t Imp::GetDeviceCount(Status&)
{
    return VORADeviceTable::singleton->GetDeviceCount();
}

uint32_t Imp::GetSerialNumbers(uint32_t* serials, uint32_t count, Status& status)
{
    return VORADeviceTable::singleton->GetSerialNumbers(serials, count, status);
}

uint32_t Imp::GetDevice(uint32_t serialNumber, GetDeviceMode mode, VORADeviceHandle* handle, bool& firstOpen,
                        Status& status)
{
    *handle = VORADeviceTable::singleton->GetDevice(serialNumber, mode, firstOpen, status);
    return 0;
}

uint32_t Imp::ReleaseDevice(VORADeviceHandle handle, Status& status)
{
    VORADeviceTable::singleton->ReleaseDevice(&DeviceOf(handle), status);
    return 0;
}

uint32_t Imp::GetFailedDeviceCount(Status&)
{
    return VORADeviceTable::singleton->GetFailedDeviceCount();
}

uint32_t Imp::GetFailedDeviceInfo(tMemBlockReferenceTemplate<FailedDeviceInfo> block, Status&)
{
    return VORADeviceTable::singleton->GetFailedDeviceInfo(ElementsOf<FailedDeviceInfo>(block));
}

uint32_t Imp::GetConfigurationInfo(VORADeviceHandle handle, ConfigurationInfo& info, Status& status)
{
    DeviceOf(handle).GetConfigurationInfo(info, status);
    return 0;
}

uint32_t Imp::GetRAMSize(VORADeviceHandle handle, uint32_t acqUnit, bool flag, uint32_t& size, Status& status)
{
    size = DeviceOf(handle).GetRAMSize(acqUnit, flag, status);
    return 0;
}

uint32_t Imp::GetTemperatureInfo(VORADeviceHandle handle, TemperatureInfo& info, Status& status)
{
    DeviceOf(handle).GetTemperatureInfo(info, status);
    return 0;
}

uint32_t Imp::GetPCILocation(VORADeviceHandle handle, uint32_t& bus, uint32_t& slot, uint32_t& function,
                             Status& status)
{
    return With(DeviceOf(handle).GetBus(), status, [&](iBus& busObject) {
        bus = busObject.getLocation(tBusLocation::Bus, &status);
        slot = busObject.getLocation(tBusLocation::Device, &status);
        function = busObject.getLocation(tBusLocation::Function, &status);
    });
}

uint32_t Imp::ReinitKernel(Status& status)
{
    ReplaceKernelInit(status);
    return 0;
}

uint32_t Imp::AreInterfaceFilesDeployed(Status&)
{
    return interfaceFilesDeployed;
}

uint32_t Imp::SetInterfaceFilesDeployed(bool deployed, Status&)
{
    interfaceFilesDeployed = deployed;
    return 0;
}

uint32_t Imp::AllocatePhysicalMemory(uint32_t size, bool contiguous, bool limitTo32BitAddress,
                                     uint32_t alignment, PhysMemBlock& block, Status& status)
{
    PhysMemMap::Allocate(size, contiguous, limitTo32BitAddress, alignment, block, status);
    return 0;
}

uint32_t Imp::FreePhysicalMemory(const PhysMemBlock& block, Status& status)
{
    PhysMemMap::Free(block, status);
    return 0;
}

uint32_t Imp::CopyFromSystemMemory(void* destination, const void* source, uint32_t count, Status&)
{
    // Byte by byte and upwards, which is defined for overlapping ranges too.
    for (uint32_t i = 0; i < count; ++i)
        static_cast<std::byte*>(destination)[i] = static_cast<const std::byte*>(source)[i];
    return 0;
}

uint32_t Imp::CopyToSystemMemory(void* destination, const void* source, uint32_t count, Status& status)
{
    return CopyFromSystemMemory(destination, source, count, status);
}

} // namespace zkvora::Kernel
