#pragma once

#include "Shared/Layout.h"
#include "Shared/Records/TriggerConfiguration.h"
#include "Shared/TriggerTypes.h"

#include <cstdint>

namespace zkvora {

// A pulse on one user counter: what gates it, how long it waits and lasts, and which line it drives.
struct ThirdGenPulseConfig {
    CounterClock timebase = CounterClock::Timebase50MHz;
    uint32_t delay = 0; // in ticks of the timebase, like the width
    uint32_t width = 0;
    ThirdGenTriggerSourceType gateSourceType{};
    uint32_t gateSourceNumber = 0;
    bool gateInverted = false;
    TriggerPinType outputType{};
    uint32_t outputNumber = 0;
    bool outputInverted = false;
    bool train = false;       // pulse mode 1: repeats until stopped
    bool rearm = false;       // pulse mode 3: one pulse for every gate edge. With neither, one pulse in all
    bool clearOnStop = false; // a stop returns the lines to idle instead of leaving their routes in place
};

ZKVORA_ASSERT_OFFSET(ThirdGenPulseConfig, outputType, 24);
ZKVORA_ASSERT_OFFSET(ThirdGenPulseConfig, clearOnStop, 35);
ZKVORA_ASSERT_SIZE(ThirdGenPulseConfig, 36);

} // namespace zkvora
