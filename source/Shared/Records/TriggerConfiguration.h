#pragma once

#include "Shared/Layout.h"
#include "Shared/TriggerTypes.h"

#include <cstdint>

namespace zkvora {

// What a hardware counter counts.
enum class CounterClock : uint32_t {
    Timebase50MHz = 2,
    ScaledEncoder = 4,
};

// One acquisition trigger as the device sees it. The trigger block of `AcquisitionData` holds one for each
// trigger of the unit, back to back.
struct TriggerConfiguration {
    TriggerPinType type{};
    uint32_t number = 0;
    Polarity polarity = Polarity::ActiveHigh;
    uint32_t reserved[2] = {};
    TriggerAction action = TriggerAction::None;
    uint32_t postTriggerBuffers = 0; // frames still acquired after an end-of-acquisition trigger
    uint32_t delayCount = 0;
    CounterClock delayClock = CounterClock::Timebase50MHz;
};

// The user half's name for the same record.
using AcquisitionTriggerConfig = TriggerConfiguration;

ZKVORA_ASSERT_OFFSET(TriggerConfiguration, action, 20);
ZKVORA_ASSERT_SIZE(TriggerConfiguration, 36);

} // namespace zkvora
