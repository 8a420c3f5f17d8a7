#pragma once

#include <cstdint>

namespace zkvora {

// What a device has. Its class works this out once, before any chip or unit is created.
struct DeviceTraits {
    uint32_t productNumber = 0; // a model number written in hexadecimal digits
    uint32_t busType = 0;
    uint32_t externalTriggerLines = 0;
    uint32_t kolbLines = 0;
    uint32_t isolatedInputs = 0;
    uint32_t isolatedOutputs = 0;
    uint32_t wordC = 0; // this and the next are only passed on in `ConfigurationInfo`
    uint32_t wordD = 0;
    uint32_t acqUnitCount = 0;
    bool largeAddresses = false;        // the device reaches memory above 4 GiB
    bool hasSignallingSelector = false; // the external trigger lines can switch their signalling
};

} // namespace zkvora
