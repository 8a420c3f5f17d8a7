/*
 * Holds the list of device classes and asks them in order, until one recognises the platform
 * device, to make its device object.
 */
#include "Kernel/Devices/CreationTable.h"

#include "Kernel/Devices/VORADeviceMorvale.h"

#include <algorithm>
#include <array>

namespace zkvora {
namespace {

// The filled slots come first.
constinit std::array<DeviceCreator, 16> creationTable = {VORADeviceMorvale::Create};

} // namespace

bool RegisterDeviceCreator(DeviceCreator creator)
{
    const auto slot = std::ranges::find(creationTable, nullptr);
    if (slot == creationTable.end())
        return false;
    *slot = creator;
    return true;
}

std::unique_ptr<VORADevice> CreateVORADevice(iDevice* device, Status& status)
{
    bool recognised = false;
    std::unique_ptr<VORADevice> created;
    for (const DeviceCreator creator : creationTable) {
        if (creator && !recognised)
            created = creator(device, recognised, status);
    }
    // Once a class has recognised the device no later one is asked, so a null result then means a
    // failed allocation.
    if (!created)
        SetError(status, recognised ? KRO_ERR_OUT_OF_MEMORY : KRO_ERR_UNKNOWN_DEVICE);
    return created;
}

} // namespace zkvora
