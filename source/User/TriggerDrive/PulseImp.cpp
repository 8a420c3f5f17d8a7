/*
 * Turns a pulse request into the kernel's counter configuration and keeps one counter running with
 * it for the lifetime of an object. Construction converts the request, sets up the encoder if its
 * ticks are counted, and starts the counter; destruction stops it and hands the number back to the
 * board. The dry check goes through the same conversion, so it reports the same refusals without
 * using up a counter.
 */
#include "User/TriggerDrive/PulseImp.h"

#include "Kernel/Interface/KernelCalls.h"
#include "User/Board/Encoder/EncoderManager.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoardThirdGen.h"
#include "User/TriggerDrive/SignalConversion.h"

#include <algorithm>

namespace zkvora {
namespace {

struct InternalGate {
    uint32_t identifier;
    uint32_t timingSignal;
    // The requested polarity at which the timing signal has to be inverted to give this gate.
    Polarity invertedAt = Polarity::ActiveLow;
};

// A "done" gate is its "in progress" signal with the sense swapped. KRO_INTERNAL_FRAME_DONE asked
// for as ActiveHigh matches invertedAt and becomes FrameInProgress inverted; asked for as
// ActiveLow it is FrameInProgress as it stands.
constexpr InternalGate kInternalGates[] = {
    {KRO_INTERNAL_ACQUISITION_DONE, ThirdGenTimingSignals::AcquisitionInProgress, Polarity::ActiveHigh},
    {KRO_INTERNAL_FRAME_START, ThirdGenTimingSignals::FrameInProgress},
    {KRO_INTERNAL_FRAME_DONE, ThirdGenTimingSignals::FrameInProgress, Polarity::ActiveHigh},
    {KRO_INTERNAL_ACQUISITION_RUNNING, ThirdGenTimingSignals::AcquisitionInProgress},
    {KRO_INTERNAL_IMMEDIATE, ThirdGenTimingSignals::Low},
    {KRO_INTERNAL_LINE_VALID, ThirdGenTimingSignals::LineValid},
    {KRO_INTERNAL_FRAME_VALID, ThirdGenTimingSignals::FrameValid},
};

const InternalGate* FindInternalGate(uint32_t identifier)
{
    const auto gate = std::ranges::find(kInternalGates, identifier, &InternalGate::identifier);
    return gate != std::end(kInternalGates) ? gate : nullptr;
}

void ConvertGate(const PulseConfig& request, ThirdGenPulseConfig& config, Status& status)
{
    if (!HasValidGate(request))
        return SetError(status, KRO_ERR_INVALID_SIGNAL);

    if (request.signalType == KRO_SIGNAL_INTERNAL) {
        // The lookup cannot give null here, because HasValidGate has just found the same
        // identifier.
        const InternalGate& gate = *FindInternalGate(request.signalIdentifier);
        config.gateSourceType = ThirdGenTriggerSourceType::Timing;
        config.gateSourceNumber = gate.timingSignal;
        config.gateInverted = request.signalPolarity == gate.invertedAt;
    } else {
        config.gateSourceType = ToTriggerSourceType(ToTriggerPinType(request.signalType, status), status);
        config.gateSourceNumber = request.signalIdentifier;
        config.gateInverted = request.signalPolarity == Polarity::ActiveLow;
    }
}

ThirdGenPulseConfig Convert(const PulseConfig& request, Status& status)
{
    ThirdGenPulseConfig config;
    // Pulse's own check lets more time bases through than this hardware counts. The 100 kHz base,
    // which PulseRateToTicks can pick for long times, is refused here.
    if (request.timebase == KRO_PULSE_TIMEBASE_SCALED_ENCODER)
        config.timebase = CounterClock::ScaledEncoder;
    else if (request.timebase != KRO_PULSE_TIMEBASE_50MHZ)
        SetError(status, KRO_ERR_INVALID_TIMEBASE);

    config.delay = request.delay;
    config.width = request.width;
    ConvertGate(request, config, status);
    config.outputType = ToTriggerPinType(request.outputType, status);
    config.outputNumber = request.outputNumber;
    config.outputInverted = request.outputPolarity == Polarity::ActiveLow;
    // A mode that is neither of these two leaves both flags false.
    config.train = request.mode == KRO_PULSE_MODE_TRAIN;
    config.rearm = request.mode == KRO_PULSE_MODE_REARMED;
    return config;
}

} // namespace

bool HasValidGate(const PulseConfig& request)
{
    if (request.signalType == KRO_SIGNAL_INTERNAL)
        return FindInternalGate(request.signalIdentifier) != nullptr;
    return request.signalType == KRO_SIGNAL_EXTERNAL || request.signalType == KRO_SIGNAL_KOLB ||
           request.signalType == KRO_SIGNAL_ISO_IN;
}

void CheckThirdGenPulse(const VORABoardThirdGen& board, uint32_t unitNumber, const PulseConfig& request,
                        Status& status)
{
    // Only the status matters; the converted record is dropped. The encoder needs its own test
    // below, because the conversion does not know the board.
    static_cast<void>(Convert(request, status));
    if (request.timebase == KRO_PULSE_TIMEBASE_SCALED_ENCODER &&
        !board.GetEncoderManager().IsEncoderAvailable(unitNumber))
        SetError(status, KRO_ERR_NO_ENCODER);
}

void PulseImp::SetDutyCycle(uint32_t, uint32_t, Status& status)
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

ThirdGenPulseImp::ThirdGenPulseImp(VORABoardThirdGen& board, VORAAcqUnit& unit, const PulseConfig& request,
                                   uint32_t counter, Status& status)
    : PulseImp(unit), board_(board), counter_(counter), config_(Convert(request, status))
{
    if (config_.timebase == CounterClock::ScaledEncoder)
        board.GetEncoderManager().ConfigureEncoder(unit.GetNumber(), status);
    Control(true, status);
    // The status also carries failures of the conversion and of the encoder, so the pulse counts
    // as started only if every step went through.
    started_ = !IsError(status);
}

// A start that was refused drives nothing, and a stop would take the line from its real owner.
ThirdGenPulseImp::~ThirdGenPulseImp()
{
    Status dropped = 0;
    if (started_)
        Control(false, dropped);
    // Given back even after a refused start, since the number was assigned before construction. It
    // comes after the stop, so that the next user does not receive a counter that still runs.
    board_.ReleasePulseCounter(counter_);
}

void ThirdGenPulseImp::SetDutyCycle(uint32_t delay, uint32_t width, Status& status)
{
    // Kept in the record too, because the stop sends the whole configuration to the kernel again.
    config_.delay = delay;
    config_.width = width;
    Kernel::ThirdGenSetPulseDutyCycle(unit_.GetDeviceHandle(), unit_.GetNumber(), counter_, delay, width,
                                      status);
}

void ThirdGenPulseImp::Control(bool start, Status& status)
{
    Status dropped = 0;
    // Read again for the start and for the stop, so a change of the attribute while the pulse runs
    // still counts at its end. A failed read stays out of the caller's status.
    config_.clearOnStop =
        board_.GetAttributeValue<uint32_t>(KRO_ATTR_PRESERVE_PULSE_GEN_IO_STATE, dropped) == 0;
    Kernel::ThirdGenControlPulse(unit_.GetDeviceHandle(), start, unit_.GetNumber(), counter_, config_,
                                 status);
}

} // namespace zkvora
