#pragma once

#include "Kernel/Devices/VORADevice.h"
#include "Kernel/Interface/KernelCalls.h"

#include <atomic>

// The kernel half's end of every entry. The dispatcher calls one only with a status that is no error, and
// only while it holds the device that the handle names.
//
// Define them by their qualified name, `Imp::Run`, so that a signature that strays from the list is an error.
namespace zkvora::Kernel::Imp {

template <class Result, class... Arguments>
Result DoNothing(Arguments...)
{
    return Result{};
}

#define ENTRY(number, name, stub, signature) Entries::name::Function name;
#define IDLE_ENTRY(number, name, stub, signature) inline constexpr Entries::name::Function* name = DoNothing;
#include "Kernel/Interface/KernelEntries.def"

// Whether the user half has deployed the interface files since the module was started.
extern std::atomic<bool> interfaceFilesDeployed;

// The device that the running call holds.
VORADevice& DeviceOf(VORADeviceHandle handle);

// Runs `operation` on a part of a device, or refuses the call when the device has no such part.
template <class Part, class Operation>
uint32_t With(Part* part, Status& status, Operation operation)
{
    if (!part)
        SetError(status, KRO_ERR_NOT_SUPPORTED);
    else if constexpr (std::is_void_v<decltype(operation(*part))>)
        operation(*part);
    else
        return operation(*part);
    return 0;
}

// A device that failed to initialise can be looked up, to read its identity, but may lack any chip or unit.
// This is the device if it is a `Device` and came up whole, otherwise null.
template <class Device = VORADevice>
Device* WorkingDevice(VORADeviceHandle handle)
{
    VORADevice& device = DeviceOf(handle);
    return device.IsComplete() ? dynamic_cast<Device*>(&device) : nullptr;
}

// The same, if it also has that acquisition unit.
template <class Device = VORADevice>
Device* WorkingDevice(VORADeviceHandle handle, uint32_t acqUnit)
{
    Device* device = WorkingDevice<Device>(handle);
    return device && acqUnit < device->GetTraits().acqUnitCount ? device : nullptr;
}

} // namespace zkvora::Kernel::Imp
