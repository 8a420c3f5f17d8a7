// Pulses: counter outputs that an application describes once and starts on any session.

#include "User/Board/VORAAcqUnit.h"
#include "User/Interface/ExportFrame.h"
#include "User/TriggerDrive/PulseList.h"
#include "User/TriggerDrive/SignalConversion.h"

#include <zkvora/zkvora.h>

using namespace zkvora;

namespace {

/// Holds no board, since stopping a pulse takes each of its boards in turn.
int32_t WithPulse(KroPulseId id, FunctionRef<void(Pulse&, Status&)> operation)
{
    return RunExport([&](Status& status) {
        const PulseRef pulse = FindPulse(id);
        if (!pulse)
            return SetError(status, KRO_ERR_INVALID_PULSE);
        operation(*pulse, status);
    });
}

int32_t WithPulseOnUnit(KroPulseId id, KroSessionId session,
                        FunctionRef<void(Pulse&, VORAAcqUnit&, Status&)> operation,
                        const FrameOptions& options = {})
{
    return WithPulse(id, [&](Pulse& pulse, Status& result) {
        result = WithAcqUnit(
            session, Access::Write,
            [&](VORAAcqUnit& unit, Status& status) { operation(pulse, unit, status); }, options);
    });
}

} // namespace

int32_t kroPulseCreate2(uint32_t timebase, uint32_t delay, uint32_t width, KRO_SIGNAL_TYPE signalType,
                        uint32_t signalIdentifier, uint32_t signalPolarity, KRO_SIGNAL_TYPE outputType,
                        uint32_t outputNumber, uint32_t outputPolarity, uint32_t mode, KroPulseId* pulse)
{
    if (signalPolarity > KRO_POLARITY_ACTIVE_LOW)
        return KRO_ERR_INVALID_SIGNAL_POLARITY;
    if (outputPolarity > KRO_POLARITY_ACTIVE_LOW)
        return KRO_ERR_INVALID_OUTPUT_POLARITY;
    if (!pulse)
        return KRO_ERR_INVALID_ARGUMENT;

    const PulseConfig config{.timebase = timebase,
                             .delay = delay,
                             .width = width,
                             .signalType = signalType,
                             .signalIdentifier = signalIdentifier,
                             .signalPolarity = ToPolarity(signalPolarity),
                             .outputType = outputType,
                             .outputNumber = outputNumber,
                             .outputPolarity = ToPolarity(outputPolarity),
                             .mode = mode};
    *pulse = 0;
    return RunExport([&](Status& status) { *pulse = CreatePulse(config, status); });
}

int32_t kroPulseCreate(uint32_t timebase, uint32_t delay, uint32_t width, uint32_t signal,
                       uint32_t signalPolarity, uint32_t outputLine, uint32_t outputPolarity, uint32_t mode,
                       KroPulseId* pulse)
{
    Status status = KRO_SUCCESS;
    const Signal gate = FromLegacySignal(signal, status);
    const Signal output = FromLegacyLine(outputLine, status);
    if (IsError(status))
        return status;
    return kroPulseCreate2(timebase, delay, width, gate.type, gate.identifier, signalPolarity, output.type,
                           output.identifier, outputPolarity, mode, pulse);
}

int32_t kroPulseRate(double delaySeconds, double widthSeconds, uint32_t* delay, uint32_t* width,
                     uint32_t* timebase)
{
    return RunExport([&](Status& status) {
        PulseRateToTicks(delaySeconds, widthSeconds, delay, width, timebase, status);
    });
}

int32_t kroPulseStart(KroPulseId pulse, KroSessionId session)
{
    // The start checks the lines and the pulse before it refuses a unit that was stepped down to Created.
    return WithPulseOnUnit(
        pulse, session, [](Pulse& found, VORAAcqUnit& unit, Status& status) { found.Start(unit, status); },
        kInAnyState);
}

int32_t kroPulseStop(KroPulseId pulse)
{
    return WithPulse(pulse, [](Pulse& found, Status&) { found.StopAll(); });
}

int32_t kroPulseSetDutyCycle(KroPulseId pulse, KroSessionId session, uint32_t delay, uint32_t width)
{
    return WithPulseOnUnit(pulse, session, [&](Pulse& found, VORAAcqUnit& unit, Status& status) {
        if (!unit.GetAttributeValue<Bool32>(KRO_ATTR_SUPPORTS_PULSE_UPDATE, status))
            return SetError(status, KRO_ERR_PULSE_UPDATE_NOT_SUPPORTED);
        found.SetDutyCycle(unit, delay, width, status);
    });
}

int32_t kroPulseUpdate(KroPulseId pulse, KroSessionId session, uint32_t delay, uint32_t width)
{
    return kroPulseSetDutyCycle(pulse, session, delay, width);
}

int32_t kroPulseDispose(KroPulseId pulse)
{
    return WithPulse(pulse, [](Pulse& found, Status&) { RemovePulse(found); });
}
