#pragma once

#include "Shared/Status.h"

#include <memory>

class iDevice;

namespace zkvora {

class VORADevice;

// Sets `recognised` if the platform device is of the function's class, and then makes its device object. An
// object that failed to initialise is returned all the same, with the error in the status.
using DeviceCreator = std::unique_ptr<VORADevice> (*)(iDevice* device, bool& recognised, Status& status);

// Adds a class to those built in, before the kernel half starts. False when the table is full.
bool RegisterDeviceCreator(DeviceCreator creator);

// Offers the device to each class in turn. Null always comes with an error.
std::unique_ptr<VORADevice> CreateVORADevice(iDevice* device, Status& status);

} // namespace zkvora
