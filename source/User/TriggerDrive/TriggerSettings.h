#pragma once

#include "Shared/TriggerTypes.h"

#include <cstdint>

namespace zkvora {

enum class TriggerDelayUnits : uint32_t {
    ScaledEncoder = 4,
    Milliseconds = 5,
};

/// Which line triggers what, on which level, and how much later.
struct TriggerSettings {
    TriggerPinType type = TriggerPinType::External;
    uint32_t number = 0;
    TriggerAction action = TriggerAction::None;
    Polarity polarity = Polarity::ActiveHigh;
    double delay = 0.0;
    TriggerDelayUnits units = TriggerDelayUnits::Milliseconds;

    bool operator==(const TriggerSettings&) const = default;
};

} // namespace zkvora
