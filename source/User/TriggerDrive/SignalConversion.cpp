/*
 * Translates signal names between the public types, the module's pin types, the older single
 * numbers, the pattern generator's gate codes and the trigger map's sources. The work is done by
 * small constant tables and range tests, with no state kept between calls. Where a status is
 * taken, a miss is reported there and an ordinary value is returned beside it, so callers must
 * look at the status before they use the result.
 */
#include "User/TriggerDrive/SignalConversion.h"

#include <algorithm>

namespace zkvora {
namespace {

struct Conversion {
    KRO_SIGNAL_TYPE signalType;
    TriggerPinType pinType;
};

// Searched in both directions, so a signal type or a pin type may appear only once. Internal
// signals have no row and are refused, which is why Pulse::Start leaves them out of its line
// check.
constexpr Conversion conversionTable[] = {
    {KRO_SIGNAL_EXTERNAL, TriggerPinType::External},
    {KRO_SIGNAL_KOLB, TriggerPinType::KOLB},
    {KRO_SIGNAL_ISO_IN, TriggerPinType::IsolatedInput},
    {KRO_SIGNAL_ISO_OUT, TriggerPinType::IsolatedOutput},
    {KRO_SIGNAL_SOFTWARE_TRIGGER, TriggerPinType::Software},
};

/// By line number. The gap is taken by the internal signals.
constexpr uint32_t kLegacyKOLBSignals[] = {KRO_LINE_KOLB_0, KRO_LINE_KOLB_1, KRO_LINE_KOLB_2, KRO_LINE_KOLB_3,
                                           KRO_LINE_KOLB_4, KRO_LINE_KOLB_5, KRO_LINE_KOLB_6};

// The lines of one pin type have consecutive codes, counted up from firstCode.
struct PGGates {
    TriggerPinType type;
    uint32_t firstCode;
    uint32_t lines;
};

constexpr PGGates kPGGates[] = {
    {TriggerPinType::External, 0x8D00, kMaxExternalLines},
    {TriggerPinType::KOLB, 0x8E00, kRoutableKOLBLines},
    {TriggerPinType::IsolatedInput, 0x8F00, kMaxIsolatedLines},
};

} // namespace

TriggerPinType ToTriggerPinType(KRO_SIGNAL_TYPE type, Status& status)
{
    const auto row = std::ranges::find(conversionTable, type, &Conversion::signalType);
    if (row != std::end(conversionTable))
        return row->pinType;
    SetError(status, KRO_ERR_INVALID_SIGNAL_TYPE);
    return TriggerPinType::External;
}

KRO_SIGNAL_TYPE ToSignalType(TriggerPinType type, Status& status)
{
    const auto row = std::ranges::find(conversionTable, type, &Conversion::pinType);
    if (row != std::end(conversionTable))
        return row->signalType;
    SetError(status, KRO_ERR_INVALID_SIGNAL_TYPE);
    return KRO_SIGNAL_NONE;
}

std::optional<uint32_t> ToLegacySignal(KRO_SIGNAL_TYPE type, uint32_t identifier)
{
    if (type == KRO_SIGNAL_EXTERNAL || type == KRO_SIGNAL_INTERNAL)
        return identifier;
    // A KOLB line past the end of the table has no older number and gives nullopt, which is not an
    // error here.
    if (type == KRO_SIGNAL_KOLB && identifier < std::size(kLegacyKOLBSignals))
        return kLegacyKOLBSignals[identifier];
    return std::nullopt;
}

Signal FromLegacySignal(uint32_t number, Status& status)
{
    if (number < kLegacyKOLBSignals[0])
        return {KRO_SIGNAL_EXTERNAL, number};
    // Must come before the range test below: the internal signals lie in a gap between the KOLB
    // numbers, so that test alone would take some KOLB lines for internal signals.
    const auto kolb = std::ranges::find(kLegacyKOLBSignals, number);
    if (kolb != std::end(kLegacyKOLBSignals))
        return {KRO_SIGNAL_KOLB, static_cast<uint32_t>(kolb - kLegacyKOLBSignals)};
    if (number <= KRO_INTERNAL_IMMEDIATE)
        return {KRO_SIGNAL_INTERNAL, number};
    SetError(status, KRO_ERR_INVALID_SIGNAL_TYPE);
    return {};
}

Signal FromLegacyLine(uint32_t number, Status& status)
{
    // The first conversion's error is dropped, so that an internal signal and an unknown number
    // are both reported as an invalid line. KRO_LINE_NONE passes without an error and gives an
    // empty signal.
    Status ignored = KRO_SUCCESS;
    const Signal signal = FromLegacySignal(number, ignored);
    if (signal.type == KRO_SIGNAL_EXTERNAL || signal.type == KRO_SIGNAL_KOLB)
        return signal;
    if (number != KRO_LINE_NONE)
        SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
    return {};
}

uint32_t ConvertTrigTypeAndNumToPGGateEnum(TriggerPinType type, uint32_t number, Status& status)
{
    const auto gates = std::ranges::find(kPGGates, type, &PGGates::type);
    if (gates != std::end(kPGGates) && number < gates->lines)
        return gates->firstCode + number;
    SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
    return 0;
}

ThirdGenTriggerSourceType ToTriggerSourceType(TriggerPinType type, Status& status)
{
    using enum ThirdGenTriggerSourceType;
    // Indexed by the numeric value of TriggerPinType, so the order here must follow that
    // enumeration.
    constexpr ThirdGenTriggerSourceType sourceTypes[] = {External, KOLB, CameraControl, IsolatedInput};

    const auto index = static_cast<uint32_t>(type);
    if (index < std::size(sourceTypes))
        return sourceTypes[index];
    SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
    return Timing;
}

} // namespace zkvora
