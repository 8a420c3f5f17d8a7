#pragma once

#include "Shared/TriggerTypes.h"

#include <zkvora/signals.h>

namespace zkvora {

/// A pulse as the application asks for it, but for the polarities, which are already the module's own.
struct PulseConfig {
    uint32_t timebase = KRO_PULSE_TIMEBASE_50MHZ;
    uint32_t delay = 0; ///< in ticks of the timebase, like the width
    uint32_t width = 0;
    KRO_SIGNAL_TYPE signalType = KRO_SIGNAL_INTERNAL;
    uint32_t signalIdentifier = KRO_INTERNAL_IMMEDIATE;
    Polarity signalPolarity = Polarity::ActiveHigh;
    KRO_SIGNAL_TYPE outputType = KRO_SIGNAL_EXTERNAL;
    uint32_t outputNumber = 0;
    Polarity outputPolarity = Polarity::ActiveHigh;
    uint32_t mode = KRO_PULSE_MODE_TRAIN;
};

static_assert(sizeof(PulseConfig) == 40);

} // namespace zkvora
