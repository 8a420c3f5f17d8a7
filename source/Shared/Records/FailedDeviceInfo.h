#pragma once

#include "Shared/Layout.h"
#include "Shared/Status.h"

#include <cstdint>

namespace zkvora {

// A device that was found but could not be initialised, and why.
struct FailedDeviceInfo {
    uint32_t serialNumber = 0;
    Status creationStatus = 0;
};

ZKVORA_ASSERT_SIZE(FailedDeviceInfo, 8);

} // namespace zkvora
