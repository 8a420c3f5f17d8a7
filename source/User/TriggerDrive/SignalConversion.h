#pragma once

#include "Shared/Status.h"
#include "Shared/TriggerTypes.h"

#include <zkvora/signals.h>

#include <optional>

namespace zkvora {

/// The pin type of a public signal type. One that names no line is an error, and reads as external.
TriggerPinType ToTriggerPinType(KRO_SIGNAL_TYPE type, Status& status);

/// The reverse. A pin type that applications cannot name is an error, and reads as KRO_SIGNAL_NONE.
KRO_SIGNAL_TYPE ToSignalType(TriggerPinType type, Status& status);

/// The one number by which the older functions name a signal, if it has one.
std::optional<uint32_t> ToLegacySignal(KRO_SIGNAL_TYPE type, uint32_t identifier);

struct Signal {
    KRO_SIGNAL_TYPE type = KRO_SIGNAL_NONE;
    uint32_t identifier = 0;
};

/// The reverse. A number beyond the last internal signal is an error.
Signal FromLegacySignal(uint32_t number, Status& status);

/// The same for a number that must name a line, or else be KRO_LINE_NONE.
Signal FromLegacyLine(uint32_t number, Status& status);

/// The module's polarity for a KRO_POLARITY_ value, whose sense is the opposite.
constexpr Polarity ToPolarity(uint32_t polarity)
{
    return polarity == KRO_POLARITY_ACTIVE_HIGH ? Polarity::ActiveHigh : Polarity::ActiveLow;
}

/// The trigger map's name for a line as a source. An output or the software trigger is an error.
ThirdGenTriggerSourceType ToTriggerSourceType(TriggerPinType type, Status& status);

/// The last line of the KOLB bus can be watched, but is neither a source nor a gate.
inline constexpr uint32_t kRoutableKOLBLines = 7;

/// The pattern generator's gate when no line gates it.
inline constexpr uint32_t kPGGateNone = 0x8C00;

/// The code by which a line gates the pattern generator. A line that cannot is an error, and gives 0.
uint32_t ConvertTrigTypeAndNumToPGGateEnum(TriggerPinType type, uint32_t number, Status& status);

} // namespace zkvora
