// The smart camera's sensor and the record that programs it. The lighting is in AcqUnit/MorvaleLighting.cpp.

#include "User/Board/VORAAcqUnitMorvale.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "Shared/Eeprom.h"
#include "Shared/Records/ConfigurationData.h"
#include "Shared/SaturatingCast.h"
#include "User/Board/AcqUnit/ROI.h"
#include "User/Board/VORABoardMorvale.h"
#include "User/TriggerDrive/AcquisitionTriggerList.h"

#include <zkvora/attributes.h>

#include <cmath>

namespace zkvora {

namespace {

// Largest exposure count: 21 one bits, or 2,097,151 steps. GetExposureLimit turns it into
// milliseconds.
constexpr uint32_t kMaxExposureSteps = 0x1FFFFF;
// Ticks run at 50 MHz, so one tick is 20 ns. Frame periods are counted in these, exposures and
// ramp-up delays in sensor steps.
constexpr double kTicksPerSecond = 50e6;

// Gives the nearest whole step by adding half a step before the conversion: a time of 1.0 with a
// step of 0.3 makes 3.83 and so 3 steps. Both arguments must be in the same unit, here
// milliseconds.
uint32_t RoundToSteps(double time, double step)
{
    return SaturatingCast<uint32_t>(time / step + 0.5);
}

} // namespace

// The unit refers to the board's sensor data instead of copying it, so that data must outlive the
// unit. The light record stays blank until Preinitialize fills in the default one.
VORAAcqUnitMorvale::VORAAcqUnitMorvale(VORABoardMorvale& board, VORADeviceHandle deviceHandle,
                                       uint32_t number, Status& status)
    : VORAAcqUnitThirdGen(board, deviceHandle, number, status), sensor_(board.GetSensorData()),
      eepromGainOffset_(ReadEeprom16(EepromOffset::GainOffset)), lightRecord_{}
{}

double VORAAcqUnitMorvale::GetDouble(uint32_t id, Status& status) const
{
    return GetAttributeValue<double>(id, status);
}

double VORAAcqUnitMorvale::GetExposureMax() const
{
    // The offset is the part of an exposure that is not counted in steps, so it is added after
    // rounding. FillMorvaleConfigurationData does the reverse and subtracts it before it rounds.
    return RoundToSteps(sensor_.longestNominalExposure, sensor_.exposureStep) * sensor_.exposureStep +
           sensor_.exposureOffset;
}

double VORAAcqUnitMorvale::GetExposureLimit() const
{
    return sensor_.exposureStep * kMaxExposureSteps + sensor_.exposureOffset;
}

Rect VORAAcqUnitMorvale::GetMaxImageRect() const
{
    return Rect::Of({.width = sensor_.activeWidth, .height = sensor_.activeHeight});
}

Rect VORAAcqUnitMorvale::GetSyncRect() const
{
    return Rect::Of({.width = sensor_.totalWidth, .height = sensor_.totalHeight});
}

SensorMode VORAAcqUnitMorvale::GetSensorMode() const
{
    const uint64_t partialScan = GetOptionalAttributeValue<uint32_t>(KRO_ATTR_SENSOR_PARTIAL_SCAN_INTERNAL);
    const uint64_t binning = GetOptionalAttributeValue<uint32_t>(KRO_ATTR_SENSOR_BINNING_INTERNAL);
    // The sum is formed in 64 bits so that a huge attribute value cannot wrap round to a valid
    // mode. An attribute that the unit lacks reads as 0 and adds nothing.
    const uint64_t mode = partialScan + kBinning * binning;
    return mode < kNumSensorModes ? static_cast<SensorMode>(mode) : kFullFrame;
}

double VORAAcqUnitMorvale::GetModeFramePeriod() const
{
    // The index is within the table because GetSensorMode falls back to the full frame for a sum
    // out of range. Steps times the step length give milliseconds.
    return sensor_.framePeriodSteps[GetSensorMode()] * sensor_.exposureStep;
}

double VORAAcqUnitMorvale::GetMaxFrameRate() const
{
    return sensor_.maxFrameRate[GetSensorMode()];
}

FrameRateMode VORAAcqUnitMorvale::GetFrameRateMode() const
{
    // The trigger list is null before Preinitialized, hence the test before it is used. A buffer
    // trigger takes precedence over the fixed-rate attribute.
    if (HasAcquisitionTriggers() && GetAcquisitionTriggers().HasAction(TriggerAction::Buffer))
        return FrameRateMode::Triggered;
    return GetOptionalFlag(KRO_ATTR_FIXED_FRAME_RATE_MODE) ? FrameRateMode::Fixed
                                                           : FrameRateMode::FreeRunning;
}

uint32_t VORAAcqUnitMorvale::CalcFramePeriodTicks(double frameRate)
{
    // Rounding up keeps the camera from running faster than asked: 30 frames per second give
    // 1,666,666.67 and so 1,666,667 ticks.
    return SaturatingCast<uint32_t>(std::ceil(kTicksPerSecond / frameRate));
}

// The camera may have taken the lighting even when a later part of the record failed, as when the lighting
// does not report that it armed again. A failed change keeps the settings of before, so the current and the
// mode that were driven with them go back too.
void VORAAcqUnitMorvale::ConfigureMorvaleData(const MorvaleConfigurationData& data, Status& status)
{
    using Data = MorvaleConfigurationData;
    if (IsError(status))
        return;
    Kernel::ConfigureMorvaleData(GetDeviceHandle(), data, status);
    const bool newCurrent = data.Applies(Data::kChangeLightingCurrent);
    const bool newMode = data.Applies(Data::kChangeLightingMode);
    // The driven values are updated only further down, after success, so at this point they still
    // hold what has to go back.
    if (IsError(status) && (newCurrent || newMode))
        return PutBackDrivenLighting(newMode);
    if (newCurrent)
        drivenCurrentCode_ = data.lightingCurrentCode;
    if (newMode)
        drivenLightingMode_ = data.lightingMode;
}

void VORAAcqUnitMorvale::PutBackDrivenLighting(bool withMode)
{
    using Data = MorvaleConfigurationData;
    Data data;
    // The current goes back in either case, the mode only when the failed change included it.
    // Fields outside the mask are not sent.
    data.changeMask = Data::kChangeLightingCurrent | (withMode ? Data::kChangeLightingMode : 0);
    data.lightingCurrentCode = drivenCurrentCode_;
    data.lightingMode = drivenLightingMode_;
    // A status of its own leaves the error of the failed change as the one that the caller sees.
    Status ignored = KRO_SUCCESS;
    Kernel::ConfigureMorvaleData(GetDeviceHandle(), data, ignored);
}

void VORAAcqUnitMorvale::ReconfigureMorvaleData(Status& status)
{
    if (IsError(status))
        return;
    MorvaleConfigurationData data;
    FillMorvaleConfigurationData(data, status);
    // When an attribute could not be read, the error status makes this call return before it sends
    // a half-filled record.
    ConfigureMorvaleData(data, status);
}

void VORAAcqUnitMorvale::SendSoftwareTrigger(Status& status)
{
    Kernel::MorvaleSendSoftwareTrigger(GetDeviceHandle(), GetNumber(), status);
}

void VORAAcqUnitMorvale::Preinitialize(Status& status)
{
    if (IsError(status))
        return;
    VORAAcqUnitThirdGen::Preinitialize(status);
    // Replaces whatever record was in force, so a head loaded earlier does not outlast a repeat of
    // this step.
    MakeDefaultLightRecord(lightRecord_);
}

void VORAAcqUnitMorvale::Validate(Status& status)
{
    VORAAcqUnitThirdGen::Validate(status);
    if (!IsError(status))
        ValidateLightRecord(lightRecord_, GetDouble(KRO_ATTR_LIGHTING_MIN_CURRENT, status), status);
}

std::unique_ptr<ROI> VORAAcqUnitMorvale::CreateROI(Status& status)
{
    return MakeUnique<MorvaleBasedROI>(status, *this, status);
}

std::unique_ptr<AcquisitionTrigger> VORAAcqUnitMorvale::CreatePrototypeAcquisitionTrigger()
{
    return std::make_unique<AcquisitionTriggerMorvale>(*this);
}

VORAAcqUnitThirdGen::GateSource VORAAcqUnitMorvale::GetASMGateSource(Status&) const
{
    return {.kind = 0, .number = 2};
}

void VORAAcqUnitMorvale::GetConfigurationData(ConfigurationData& data, Status& status)
{
    VORAAcqUnitThirdGen::GetConfigurationData(data, status);
    if (IsError(status))
        return;
    FillMorvaleConfigurationData(data.morvale, status);
    // These values reach the camera inside the board's larger record, not through
    // ConfigureMorvaleData, so they are noted here. Otherwise a failed live change would put back
    // older lighting.
    drivenCurrentCode_ = data.morvale.lightingCurrentCode;
    drivenLightingMode_ = data.morvale.lightingMode;
}

void VORAAcqUnitMorvale::FillMorvaleConfigurationData(MorvaleConfigurationData& data, Status& status) const
{
    const double exposure = GetDouble(KRO_ATTR_SENSOR_EXPOSURE, status);
    const double rampUpDelay = GetDouble(KRO_ATTR_LIGHTING_RAMPUP_DELAY, status);
    // Exposure and ramp-up go out in sensor steps, the frame period in ticks and the exposure
    // window in milliseconds. With an offset of 0.1, a step of 0.03 and an exposure of 10, the
    // record gets 9.9 / 0.03 = 330 steps. Partial scan and binning come from other attributes than
    // the internal ones that GetSensorMode reads.
    data = {
        .changeMask = MorvaleConfigurationData::kChangeAll,
        .partialScanMode = GetU32(KRO_ATTR_SENSOR_PARTIAL_SCAN, status),
        .gain = GetU32(KRO_ATTR_SENSOR_GAIN, status) + eepromGainOffset_,
        .brightness = GetU32(KRO_ATTR_SENSOR_BRIGHTNESS, status),
        .binning = GetU32(KRO_ATTR_SENSOR_BINNING, status),
        .exposureSteps = RoundToSteps(exposure - sensor_.exposureOffset, sensor_.exposureStep),
        .lightingMode = GetU32(KRO_ATTR_LIGHTING_MODE, status),
        .lightingCurrentCode = CalcStrobedCurrentLimit(GetDouble(KRO_ATTR_LIGHTING_CURRENT, status)),
        .rampUpSteps = RoundToSteps(rampUpDelay, sensor_.exposureStep),
        .strobe5V = GetU32(KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, status),
        .strobe24V = GetU32(KRO_ATTR_LIGHTING_EXT_STROBE_24V, status),
        .framePeriodTicks = CalcFramePeriodTicks(GetDouble(KRO_ATTR_FRAME_RATE_INTERNAL, status)),
        .exposureWindowMs = SaturatingCast<uint32_t>(rampUpDelay + exposure - sensor_.exposureOffset),
    };
}

} // namespace zkvora
