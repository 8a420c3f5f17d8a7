// A session's trigger lines: reading, driving and routing them, and making them trigger the acquisition.

#include "User/Board/Encoder/EncoderManager.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Interface/ExportFrame.h"
#include "User/TriggerDrive/AcquisitionTriggerList.h"
#include "User/TriggerDrive/SignalConversion.h"
#include "User/TriggerDrive/TriggerDriveList.h"

#include <zkvora/zkvora.h>

using namespace zkvora;

namespace {

static_assert(TriggerAction{KRO_TRIGGER_ACTION_BUFFER} == TriggerAction::Buffer);
static_assert(TriggerDelayUnits{KRO_DELAY_MILLISECONDS} == TriggerDelayUnits::Milliseconds);

/// What starts each pass of the pattern generator.
struct PatternStart {
    uint32_t gate;
    uint32_t mode;
};

constexpr uint32_t kPGModeFreeRunning = 1;
constexpr uint32_t kPGModeGated = 3;
constexpr uint32_t kPGGateEncoder = 0x8C01;

/// An id that is not open could be an older driver's, which knows only lines that have one number.
FrameOptions FrameFor(KRO_SIGNAL_TYPE type, uint32_t number, double delay = 0.0, bool acceptCreated = false)
{
    if (!ToLegacySignal(type, number))
        return {.unknownId = KRO_ERR_INVALID_SIGNAL_TYPE, .acceptCreated = acceptCreated};
    return {.unknownId = delay != 0.0 ? KRO_ERR_INVALID_TRIGGER_DELAY : KRO_ERR_INVALID_INTERFACE,
            .acceptCreated = acceptCreated};
}

TriggerPinType RequireLine(const VORAAcqUnit& unit, KRO_SIGNAL_TYPE type, uint32_t number, Status& status)
{
    const TriggerPinType pinType = ToTriggerPinType(type, status);
    unit.GetBoard().RequirePin(pinType, number, status);
    return pinType;
}

void Drive(VORAAcqUnit& unit, TriggerPinType type, uint32_t number, uint32_t source, Polarity polarity,
           Status& status)
{
    if (IsError(status))
        return;
    if (source == KRO_DRIVE_DISABLED)
        return unit.GetBoard().UndriveTrigger(type, number);
    const DriveSettings drive{.unit = unit.GetNumber(),
                              .destinationType = type,
                              .destinationNumber = number,
                              .source = source,
                              .polarity = polarity};
    // A unit stepped down to Created has let go of its drives, and one made now would outlast its close. The
    // line and the source are refused first, as they are in any other state.
    if (unit.GetExecutionState() == ExecutionState::Created) {
        unit.GetBoard().GetTriggerDriveList().Check(drive, status);
        return SetError(status, KRO_ERR_NOT_INITIALIZED);
    }
    unit.GetBoard().DriveTrigger(drive, status);
}

uint32_t ToDriveSource(const VORAAcqUnit& unit, KRO_SIGNAL_TYPE type, uint32_t number, Status& status)
{
    if (type == KRO_SIGNAL_NONE)
        return KRO_DRIVE_DISABLED;
    switch (RequireLine(unit, type, number, status)) {
    case TriggerPinType::External:
        return KRO_DRIVE_EXTERNAL_0 + number;
    case TriggerPinType::KOLB:
        return KRO_DRIVE_KOLB_0 + number;
    case TriggerPinType::IsolatedInput:
        return KRO_DRIVE_ISO_IN_0 + number;
    default:
        SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
        return KRO_DRIVE_DISABLED;
    }
}

PatternStart ToPatternStart(const VORAAcqUnit& unit, KRO_SIGNAL_TYPE type, uint32_t number, Status& status)
{
    if (type == KRO_SIGNAL_NONE)
        return {0, kPGModeFreeRunning};
    if (type == KRO_SIGNAL_SCALED_ENCODER) {
        if (!unit.GetBoard().GetEncoderManager().IsEncoderAvailable(unit.GetNumber()))
            SetError(status, KRO_ERR_NO_ENCODER);
        return {kPGGateEncoder, kPGModeGated};
    }
    const TriggerPinType pinType = RequireLine(unit, type, number, status);
    return {ConvertTrigTypeAndNumToPGGateEnum(pinType, number, status), kPGModeGated};
}

/// The frame of the one-number forms, around the call of the form that takes a type and a number, which
/// answers for a unit stepped down to Created as it does for its own callers.
int32_t WithLegacyLine(KroSessionId session, uint32_t legacyLine, FunctionRef<int32_t(Signal)> currentForm)
{
    return WithBoard(
        session, Access::Write,
        [&](BoardRef&, Status& status) {
            const Signal line = FromLegacyLine(legacyLine, status);
            if (!IsError(status))
                status = currentForm(line);
        },
        kInAnyState);
}

} // namespace

// A unit that was stepped down to Created has no triggers: there is none to remove, and setting one is
// refused by the unit once it has checked the action.
int32_t kroSessionTriggerConfigure3(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t number,
                                    uint32_t polarity, uint32_t timeout, uint32_t action, double delay,
                                    uint32_t delayUnits)
{
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) {
            if (type == KRO_SIGNAL_SCALED_ENCODER && action == KRO_TRIGGER_ACTION_NONE)
                return;
            // The number waits for validation: the software trigger is no line of the board.
            const TriggerPinType pinType = ToTriggerPinType(type, status);
            if (IsError(status))
                return;
            if (action == KRO_TRIGGER_ACTION_NONE)
                return unit.RemoveTrigger(pinType, number, status);
            unit.SetTrigger({.type = pinType,
                             .number = number,
                             .action = TriggerAction{action},
                             .polarity = ToPolarity(polarity),
                             .delay = delay,
                             .units = TriggerDelayUnits{delayUnits}},
                            status);
            if (!IsError(status))
                unit.SetAttributeValue(KRO_ATTR_FRAMEWAIT_MSEC, timeout, status);
        },
        FrameFor(type, number, delay, /*acceptCreated=*/true));
}

int32_t kroSessionTriggerConfigure2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t number,
                                    uint32_t polarity, uint32_t timeout, uint32_t action)
{
    return kroSessionTriggerConfigure3(session, type, number, polarity, timeout, action, 0.0,
                                       KRO_DELAY_MILLISECONDS);
}

int32_t kroSessionTriggerConfigure(KroSessionId session, uint32_t line, uint32_t polarity, uint32_t timeout,
                                   uint32_t action)
{
    return WithLegacyLine(session, line, [&](Signal name) {
        return kroSessionTriggerConfigure2(session, name.type, name.identifier, polarity, timeout, action);
    });
}

int32_t kroSessionTriggerGet(KroSessionId session, uint32_t action, uint32_t* found, KRO_SIGNAL_TYPE* type,
                             uint32_t* number, uint32_t* polarity, uint32_t* timeout, double* delay,
                             uint32_t* delayUnits)
{
    return WithAcqUnit(session, Access::Read, [&](VORAAcqUnit& unit, Status& status) {
        const std::optional<TriggerSettings> stored =
            unit.GetAcquisitionTriggers().Get(TriggerAction{action});
        const TriggerSettings trigger = stored.value_or(TriggerSettings{});
        StoreIfWanted(found, stored ? 1u : 0u);
        StoreIfWanted(type, ToSignalType(trigger.type, status));
        StoreIfWanted(number, trigger.number);
        StoreIfWanted(polarity, trigger.polarity == Polarity::ActiveHigh ? KRO_POLARITY_ACTIVE_HIGH
                                                                         : KRO_POLARITY_ACTIVE_LOW);
        StoreIfWanted(delay, trigger.delay);
        StoreIfWanted(delayUnits, static_cast<uint32_t>(trigger.units));
        StoreIfWanted(timeout, unit.GetAttributeValue<uint32_t>(KRO_ATTR_FRAMEWAIT_MSEC, status));
    });
}

int32_t kroSessionTriggerClear(KroSessionId session)
{
    const auto clear = [](VORAAcqUnit& unit, Status& status) {
        unit.GetBoard().RemoveAcqUnitDrives(unit.GetNumber());
        unit.RemoveAllTriggers(status);
    };
    return WithAcqUnit(session, Access::Write, clear, kInAnyState);
}

// The lines are the board's, and read alike whatever the unit's state.
int32_t kroSessionTriggerRead2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t number, uint32_t polarity,
                               uint32_t* level)
{
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) {
            if (!level)
                return SetError(status, KRO_ERR_INVALID_ARGUMENT);
            const TriggerPinType pinType = RequireLine(unit, type, number, status);
            const uint32_t levels = unit.GetBoard().GetTriggerState(pinType, status);
            if (IsError(status))
                return;
            const bool high = (levels >> number & 1) != 0;
            *level = high != (polarity == KRO_POLARITY_ACTIVE_LOW);
        },
        FrameFor(type, number, 0.0, /*acceptCreated=*/true));
}

int32_t kroSessionTriggerRead(KroSessionId session, uint32_t line, uint32_t polarity, uint32_t* level)
{
    return WithLegacyLine(session, line, [&](Signal name) {
        return kroSessionTriggerRead2(session, name.type, name.identifier, polarity, level);
    });
}

int32_t kroSessionTriggerDrive2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t number,
                                uint32_t polarity, uint32_t source)
{
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) {
            Drive(unit, RequireLine(unit, type, number, status), number, source, ToPolarity(polarity),
                  status);
        },
        FrameFor(type, number, 0.0, /*acceptCreated=*/true));
}

int32_t kroSessionTriggerDrive(KroSessionId session, uint32_t line, uint32_t polarity, uint32_t source)
{
    return WithLegacyLine(session, line, [&](Signal name) {
        return kroSessionTriggerDrive2(session, name.type, name.identifier, polarity, source);
    });
}

int32_t kroSessionTriggerRoute2(KroSessionId session, KRO_SIGNAL_TYPE sourceType, uint32_t sourceNumber,
                                KRO_SIGNAL_TYPE destinationType, uint32_t destinationNumber)
{
    const auto route = [&](VORAAcqUnit& unit, Status& status) {
        const TriggerPinType destination = RequireLine(unit, destinationType, destinationNumber, status);
        const uint32_t source = ToDriveSource(unit, sourceType, sourceNumber, status);
        Drive(unit, destination, destinationNumber, source, Polarity::ActiveHigh, status);
    };
    return WithAcqUnit(session, Access::Write, route, kInAnyState);
}

int32_t kroSessionTriggerRoute(KroSessionId session, uint32_t sourceLine, uint32_t destinationLine)
{
    Status status = KRO_SUCCESS;
    const Signal source = FromLegacyLine(sourceLine, status);
    const Signal destination = FromLegacyLine(destinationLine, status);
    if (IsError(status))
        return status;
    return kroSessionTriggerRoute2(session, source.type, source.identifier, destination.type,
                                   destination.identifier);
}

int32_t kroSessionLineTrigSource2(KroSessionId session, KRO_SIGNAL_TYPE type, uint32_t number,
                                  uint32_t polarity, uint32_t skipCount)
{
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) {
            if (!unit.GetAttributeValue<Bool32>(KRO_ATTR_LINESCAN, status))
                return SetError(status, KRO_ERR_NOT_LINE_SCAN);
            const PatternStart start = ToPatternStart(unit, type, number, status);
            const std::pair<AttributeId, uint32_t> settings[] = {{KRO_ATTR_PG_GATE, start.gate},
                                                                 {KRO_ATTR_PG_GATE_POLARITY, polarity},
                                                                 {KRO_ATTR_PG_GATE_SKIP_COUNT, skipCount},
                                                                 {KRO_ATTR_PG_MODE, start.mode}};
            for (const auto& [id, value] : settings) {
                if (!IsError(status))
                    unit.SetAttributeValue(id, value, status);
            }
        },
        FrameFor(type, number));
}

int32_t kroSessionLineTrigSource(KroSessionId session, uint32_t line, uint32_t polarity, uint32_t skipCount)
{
    return WithLegacyLine(session, line, [&](Signal name) {
        return kroSessionLineTrigSource2(session, name.type, name.identifier, polarity, skipCount);
    });
}

// The encoder is the board's; a unit stepped down to Created has given up its share of it, which the encoder
// itself reports as KRO_ERR_NO_ENCODER.
int32_t kroEncoderResetPosition(KroSessionId session)
{
    const auto reset = [](VORAAcqUnit& unit, Status& status) {
        EncoderManager& encoder = unit.GetBoard().GetEncoderManager();
        encoder.ConfigureEncoder(unit.GetNumber(), status);
        encoder.ResetPosition(unit.GetNumber(), status);
    };
    return WithAcqUnit(session, Access::Write, reset, kInAnyState);
}

int32_t kroIsKOLBLine(uint32_t line, uint32_t* isKOLB)
{
    if (!isKOLB)
        return KRO_ERR_INVALID_ARGUMENT;
    Status ignored = KRO_SUCCESS;
    const KRO_SIGNAL_TYPE type = FromLegacyLine(line, ignored).type;
    *isKOLB = type == KRO_SIGNAL_KOLB;
    return type == KRO_SIGNAL_NONE ? KRO_ERR_INVALID_TRIGGER_LINE : KRO_SUCCESS;
}
