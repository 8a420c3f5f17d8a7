// The smart camera's sensor, its analog front end and its lighting.

#include "Kernel/Devices/VORADeviceMorvale.h"

#include "Kernel/Chips/Polling.h"
#include "Kernel/Chips/RegisterUpdate.h"
#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Chips/ThirdGenTriggerMap.h"
#include "Platform/Thread.h"
#include "Shared/Records/MorvaleConfigurationData.h"

#include <algorithm>

namespace zkvora {
namespace {

using namespace Registers::ThirdGenFPGA;
using Data = MorvaleConfigurationData;
using Sentech::AFEConfig;
using Sentech::SensorConfig;

constexpr uint32_t kSensorSettleMs = 10;
constexpr uint32_t kAFETimeoutMs = 10;
constexpr uint32_t kArmTimeoutMs = 300;
constexpr uint32_t kDisarmTimeoutMs = 200;

constexpr std::array<uint32_t, 3> scanModeBits = {SensorConfig::ScanFull, SensorConfig::ScanHalf,
                                                  SensorConfig::ScanQuarter};

} // namespace

// A bitstream either takes the sensor type from the EEPROM, or is built for one type, which must be that one.
void VORADeviceMorvale::EnableSensor()
{
    UpdateRegisterQuietly(Fpga(), SensorConfig::Offset, SensorConfig::SensorType.Mask(),
                          SensorConfig::SensorType.Place(sensorType_));
    if (Fpga().ReadQuietly(SensorConfig::Offset) & SensorConfig::TypeWritable) {
        SetBitsQuietly(Fpga(), SensorConfig::Offset, SensorConfig::Enable);
    } else if (SensorConfig::SensorType.Get(Fpga().ReadQuietly(SensorConfig::Offset)) == sensorType_) {
        Fpga().WriteQuietly(SensorConfig::Offset, SensorConfig::Enable);
    } else {
        deviceStatus_ = KRO_ERR_SENSOR_MISMATCH;
        return;
    }
    tThreadUtility::sleep(kSensorSettleMs);
}

void VORADeviceMorvale::ConfigureMorvaleData(const Data& data, Status& status)
{
    if (!IsError(status) && data.Applies(Data::kChangeAll))
        ConfigureScan(data, status);
    if (IsError(status))
        return;

    const bool timingChanged = LoadTiming(data);
    if (data.Applies(Data::kChangeGain))
        WriteAFEConfig(data.gain | AFEConfig::SelectGain, status);
    if (data.Applies(Data::kChangeBrightness))
        WriteAFEConfig(data.brightness | AFEConfig::SelectBrightness, status);

    // The lighting takes new settings only while it is disarmed.
    const bool rearmLighting =
        running_ && data.Applies(Data::kChangeLightingCurrent | Data::kChangeLightingMode);
    if (rearmLighting)
        DisarmLighting(status);
    LoadLighting(data);
    if (timingChanged)
        SetBitsQuietly(Fpga(), ExposureCounterControl::Offset, ExposureCounterControl::ApplyTiming);
    if (rearmLighting && lightingOn_)
        ArmLighting(status);

    if (data.Applies(Data::kChangeExposure))
        exposureMs_ = data.exposureWindowMs;
    if (data.Applies(Data::kChangeStrobe5V))
        ConfigureStrobeOutput(strobe5V_, data.strobe5V, status);
    if (data.Applies(Data::kChangeStrobe24V))
        ConfigureStrobeOutput(strobe24V_, data.strobe24V, status);
}

void VORADeviceMorvale::ConfigureScan(const Data& data, Status& status)
{
    if (!data.binning && data.partialScanMode >= scanModeBits.size())
        return SetError(status, KRO_ERR_NOT_SUPPORTED);

    UpdateRegisterQuietly(Fpga(), SensorConfig::Offset, SensorConfig::ScanMask,
                          data.binning ? SensorConfig::ScanBinning : scanModeBits[data.partialScanMode]);
    tThreadUtility::sleep(kSensorSettleMs);
    Fpga().WriteQuietly(ExposureCounterLightingRampUpWidth::Offset, data.rampUpSteps);
}

// Returns whether the counters were given anything new, which they use only once they are told to.
bool VORADeviceMorvale::LoadTiming(const Data& data)
{
    const bool newExposure = data.Applies(Data::kChangeExposure);
    if (newExposure) {
        Fpga().WriteQuietly(ExposureCounterWidth::Offset, data.exposureSteps);
        // Until the change is through, the frame in progress may have either exposure.
        exposureMs_ = std::max(exposureMs_, data.exposureWindowMs);
    }

    // With a buffer trigger the same register holds the trigger's delay.
    const bool newPeriod = freeRun_ && data.Applies(Data::kChangeFramePeriod);
    if (newPeriod)
        Fpga().WriteQuietly(TriggerDelayCounterDelay::Offset, data.framePeriodTicks - 1);
    return newExposure || newPeriod;
}

void VORADeviceMorvale::WriteAFEConfig(uint32_t value, Status& status)
{
    // A bitstream that makes test images has no front end.
    if (IsError(status) ||
        (Fpga().ReadQuietly(BitstreamCameraCapabilities::Offset) & BitstreamCameraCapabilities::TestImages))
        return;

    WaitForAFEReady(status);
    Fpga().WriteQuietly(AFEConfig::Offset, value);
    WaitForAFEReady(status);
}

void VORADeviceMorvale::WaitForAFEReady(Status& status)
{
    const auto ready = [&] { return (Fpga().ReadQuietly(AFEConfig::Offset) & AFEConfig::Ready) != 0; };
    if (!IsError(status) && !PollUntil(kAFETimeoutMs, ready))
        SetError(status, KRO_ERR_FRONT_END_NOT_READY);
}

void VORADeviceMorvale::LoadLighting(const Data& data)
{
    using Lighting::Control;
    if (data.Applies(Data::kChangeLightingCurrent))
        UpdateRegisterQuietly(Fpga(), Control::Offset, Control::Level.Mask(),
                              Control::Level.Place(data.lightingCurrentCode));
    if (!data.Applies(Data::kChangeLightingMode))
        return;

    lightingOn_ = data.lightingMode != Data::kLightingOff;
    if (lightingOn_)
        UpdateRegisterQuietly(
            Fpga(), Control::Offset, Control::Continuous,
            Registers::BitIf(data.lightingMode != Data::kLightingStrobed, Control::Continuous));
}

bool VORADeviceMorvale::CommandLighting(uint32_t command, uint32_t awaitedState, uint32_t timeoutMs)
{
    SetBitsQuietly(Fpga(), Lighting::Arming::Offset, command);
    Fpga().ReadQuietly(Lighting::Arming::Offset);
    return PollUntil(timeoutMs,
                     [&] { return (Fpga().ReadQuietly(Lighting::Status::Offset) & awaitedState) != 0; });
}

void VORADeviceMorvale::ArmLighting(Status& status)
{
    // Lighting that stays dark matters more than any earlier error, so this one replaces it.
    if (!CommandLighting(Lighting::Arming::Arm, Lighting::Status::Armed, kArmTimeoutMs + exposureMs_))
        status = KRO_ERR_LIGHTING_NOT_ARMED;
}

void VORADeviceMorvale::DisarmLighting(Status& status)
{
    if (!CommandLighting(Lighting::Arming::Disarm, Lighting::Status::Disarmed, kDisarmTimeoutMs))
        SetError(status, KRO_ERR_LIGHTING_NOT_DISARMED);
}

void VORADeviceMorvale::ConfigureStrobeOutput(Route& strobe, uint32_t mode, Status& status)
{
    if (IsError(status))
        return;
    if (mode == Data::kStrobeOff)
        return ReleaseRoute(0, strobe, status);

    constexpr auto source = ThirdGenTriggerSourceType::Timing;
    const bool invert = mode == Data::kStrobeInverted;
    if (strobe.token == 0)
        strobe.token = TriggerMap().DriveDest(0, TriggerPinType::Internal, strobe.destination, source,
                                              ThirdGenTimingSignals::LightingStrobe, invert, status);
    else
        TriggerMap().RedriveDest(0, TriggerPinType::Internal, strobe.destination, source,
                                 ThirdGenTimingSignals::LightingStrobe, invert, strobe.token, status);
}

} // namespace zkvora
