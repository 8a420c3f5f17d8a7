#pragma once

#include "Shared/Layout.h"
#include "Shared/Status.h"

#include <cstdint>

namespace zkvora {

// A device's identity and capabilities. The device fills it, each open board keeps a copy, and configuration
// tools receive it whole, so its layout is the same in every build.
struct ConfigurationInfo {
    static constexpr uint32_t kUnknown = 0xFFFFFFFF;

    uint32_t size = sizeof(ConfigurationInfo); // the caller's; the device leaves it alone
    uint32_t boardId = 0;                      // the product number, which is also the interface type
    uint32_t serialNumber = 0;
    uint16_t pciDeviceId = 0;
    uint16_t pciVendorId = 0;
    uint32_t releaseState = 0;
    uint32_t boardRevision = 0;
    uint32_t maxPixelClockHz = 0;
    uint32_t reserved28 = 0;
    uint32_t boardSpecificInfo = 0;
    uint32_t busType = 0;
    char boardName[52] = {};
    uint32_t externalTriggerLines = 0;
    uint32_t kolbLines = 0;
    uint32_t reserved100[3] = {};
    uint32_t deviceProperty9 = 0;
    uint32_t deviceProperty10 = 0;
    uint32_t deviceKind = 0; // 0 from a device; 2 in a board made from an interface type alone
    uint32_t isolatedInputs = 0;
    uint32_t isolatedOutputs = 0;
    uint32_t traitWordC = 0;
    uint32_t traitWordD = 0;
    uint32_t acqUnitCount = 0;
    uint8_t largeAddresses = 0; // non-zero when the device reaches memory above 4 GiB
    uint32_t sensorType = 0;    // the smart camera's row in the sensor table
    Status deviceStatus = 0;    // an error here means that the device must not be opened
};

ZKVORA_ASSERT_OFFSET(ConfigurationInfo, pciDeviceId, 12);
ZKVORA_ASSERT_OFFSET(ConfigurationInfo, boardName, 40);
ZKVORA_ASSERT_OFFSET(ConfigurationInfo, deviceProperty9, 112);
ZKVORA_ASSERT_OFFSET(ConfigurationInfo, acqUnitCount, 140);
ZKVORA_ASSERT_OFFSET(ConfigurationInfo, sensorType, 148);
static_assert(sizeof(ConfigurationInfo) == 156);

} // namespace zkvora
