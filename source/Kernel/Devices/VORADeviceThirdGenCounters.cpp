// The counters of a third-generation device: the quadrature encoder, and the user counters that make pulses.

#include "Kernel/Devices/VORADeviceThirdGen.h"

#include "Kernel/Chips/RegisterUpdate.h"
#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Chips/ThirdGenTriggerMap.h"
#include "Shared/Records/ThirdGenEncoderControlInfo.h"
#include "Shared/Records/ThirdGenPulseConfig.h"

namespace zkvora {
namespace {

using namespace Registers::ThirdGenFPGA;
using Registers::BitIf;

// Sets those bits of `QuadratureControl` that `mask` names as the command wants them.
void UpdateQuadrature(const Chip& fpga, const ThirdGenEncoderControlInfo& info, uint32_t mask, Status& status)
{
    const uint32_t wanted =
        QuadratureControl::ResetPosition |
        BitIf(info.countingMode != 0, QuadratureControl::AlternateCounting) |
        BitIf(info.phaseAPolarity != Polarity::ActiveHigh, QuadratureControl::InvertPhaseA) |
        BitIf(info.phaseBPolarity != Polarity::ActiveHigh, QuadratureControl::InvertPhaseB);
    UpdateRegister(fpga, QuadratureControl::Offset, mask, wanted & mask, status);
}

void UpdateEncoderFilter(const Chip& fpga, bool filter, Status& status)
{
    UpdateRegister(fpga, TriggerLineFiltering::Offset, TriggerLineFiltering::EncoderPhases,
                   BitIf(filter, TriggerLineFiltering::EncoderPhases), status);
}

void ControlScaler(const Chip& fpga, const ThirdGenEncoderControlInfo& info, Status& status)
{
    const uint32_t unit = info.acqUnit;
    if (unit >= kMaxAcqUnits)
        return SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);

    if (info.operation != EncoderOperation::ResetScaleCycle)
        fpga.Write(InUnit(unit, QuadratureScaleValue::Offset), info.divideFactor, status);
    UpdateRegister(fpga, QuadratureControl::Offset, QuadratureControl::ClearScalerMask_AcqUnitx[unit],
                   QuadratureControl::ClearScaler_AcqUnitx[unit], status);
}

uint64_t ReadEncoderPosition(const Chip& fpga, Status& status)
{
    const uint64_t low = fpga.Read(QuadratureCounterValueLow::Offset, status);
    const uint64_t high = fpga.Read(QuadratureCounterValueHigh::Offset, status);
    return high << 32 | low;
}

bool CheckCounter(uint32_t counter, Status& status)
{
    if (counter >= UserCounterControl::Cx_Offset.size())
        SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
    return !IsError(status);
}

uint32_t CounterMode(uint32_t acqUnit, const ThirdGenPulseConfig& config)
{
    using Control = UserCounterControl;
    const uint32_t encoderClock = acqUnit == 0 ? Control::ClockEncoder0 : Control::ClockEncoder1;
    return (config.train ? Control::Train : Control::Single) |
           (config.rearm ? Control::Rearmable : Control::Once) |
           BitIf(config.timebase != CounterClock::Timebase50MHz, encoderClock);
}

// The counter has latched its mode, so a command needs to keep only the clock.
void CommandCounter(const Chip& fpga, uint32_t counter, uint32_t command, Status& status)
{
    UpdateRegister(fpga, UserCounterControl::Cx_Offset[counter], ~UserCounterControl::ClockMask, command,
                   status);
}

} // namespace

void VORADeviceThirdGen::EncoderControl(ThirdGenEncoderControlInfo& info, Status& status)
{
    if (IsError(status))
        return;

    using Control = QuadratureControl;
    switch (info.operation) {
    case EncoderOperation::ConfigureCounter:
        UpdateEncoderFilter(Fpga(), info.filter, status);
        return UpdateQuadrature(Fpga(), info,
                                Control::Disable | Control::ResetPosition | Control::AlternateCounting |
                                    Control::InvertPhaseA | Control::InvertPhaseB,
                                status);
    case EncoderOperation::UpdatePhaseAPolarity:
        return UpdateQuadrature(Fpga(), info, Control::InvertPhaseA, status);
    case EncoderOperation::UpdatePhaseBPolarity:
        return UpdateQuadrature(Fpga(), info, Control::InvertPhaseB, status);
    case EncoderOperation::UpdateCountingMode:
        return UpdateQuadrature(Fpga(), info, Control::AlternateCounting, status);
    case EncoderOperation::ResetPosition:
        return UpdateQuadrature(Fpga(), info, Control::ResetPosition, status);
    case EncoderOperation::UpdateFilter:
        return UpdateEncoderFilter(Fpga(), info.filter, status);
    case EncoderOperation::ConfigureScaler:
    case EncoderOperation::UpdateDivideFactor:
    case EncoderOperation::ResetScaleCycle:
        return ControlScaler(Fpga(), info, status);
    case EncoderOperation::GetPosition:
        info.position = ReadEncoderPosition(Fpga(), status);
        return;
    }
}

void VORADeviceThirdGen::SetPulseDutyCycle(uint32_t /*acqUnit*/, uint32_t counter, uint32_t delay,
                                           uint32_t width, Status& status)
{
    const Chip* fpga = GetChip<ThirdGenFPGA>();
    if (!fpga || !CheckCounter(counter, status))
        return;

    // A bitstream that can will change both values at once, so that no pulse mixes old and new.
    const bool atOnce = (fpga->ReadQuietly(BitstreamCameraCapabilities::Offset) &
                         BitstreamCameraCapabilities::PulseUpdate) != 0;
    const uint32_t control = UserCounterControl::Cx_Offset[counter];
    if (atOnce)
        UpdateRegister(*fpga, control, 0, UserCounterControl::BeginUpdate, status);
    fpga->Write(UserCounterDelay::Cx_Offset[counter], delay, status);
    fpga->Write(UserCounterWidth::Cx_Offset[counter], width, status);
    if (atOnce)
        UpdateRegister(*fpga, control, 0, UserCounterControl::EndUpdate, status);
}

void VORADeviceThirdGen::StartPulse(uint32_t acqUnit, uint32_t counter, const ThirdGenPulseConfig& config,
                                    Status& status)
{
    if (!CheckCounter(counter, status))
        return;

    Fpga().Write(UserCounterControl::Cx_Offset[counter], UserCounterControl::Stop, status);
    Fpga().Write(UserCounterControl::Cx_Offset[counter], CounterMode(acqUnit, config), status);
    SetPulseDutyCycle(acqUnit, counter, config.delay, config.width, status);

    const uint32_t gate = ThirdGenSpecialOuts::CounterGate_x[counter];
    const uint32_t gateToken =
        TriggerMap().DriveDest(acqUnit, TriggerPinType::Internal, gate, config.gateSourceType,
                               config.gateSourceNumber, config.gateInverted, status);
    if (IsError(status))
        return;

    TriggerMap().DriveDest(acqUnit, config.outputType, config.outputNumber,
                           ThirdGenTriggerSourceType::UserCounter, counter, config.outputInverted, status);
    if (IsError(status)) {
        // The output may be someone else's; only the gate is ours to give back.
        Status ignored = 0;
        return TriggerMap().RelinquishDest(acqUnit, TriggerPinType::Internal, gate, ignored, true);
    }

    CommandCounter(Fpga(), counter, UserCounterControl::Start, status);
    const bool startsAtOnce = config.gateSourceType == ThirdGenTriggerSourceType::Timing &&
                              config.gateSourceNumber == ThirdGenTimingSignals::Low;
    if (startsAtOnce)
        TriggerMap().PulseDest(acqUnit, gate, config.gateInverted, gateToken, status);
}

void VORADeviceThirdGen::StopPulse(uint32_t acqUnit, uint32_t counter, const ThirdGenPulseConfig& config,
                                   Status& status)
{
    if (!CheckCounter(counter, status))
        return;

    CommandCounter(Fpga(), counter, UserCounterControl::Stop, status);
    TriggerMap().RelinquishDest(acqUnit, config.outputType, config.outputNumber, status, config.clearOnStop);

    // A gate that stayed driven would make the counter useless until the device is released.
    Status gateStatus = 0;
    TriggerMap().RelinquishDest(acqUnit, TriggerPinType::Internal,
                                ThirdGenSpecialOuts::CounterGate_x[counter], gateStatus, config.clearOnStop);
    MergeStatus(status, gateStatus);
}

} // namespace zkvora
