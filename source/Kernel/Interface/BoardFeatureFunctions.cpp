// The kernel functions of the third generation's features: trigger lines, pulses, the encoder, power over
// Camera Link and pattern generation.

#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Chips/ThirdGenTriggerMap.h"
#include "Kernel/Devices/VORADeviceThirdGen.h"
#include "Kernel/Interface/KernelFunctions.h"

namespace zkvora::Kernel {
namespace {

using namespace Registers::ThirdGenFPGA;

ThirdGenFPGA* Fpga(VORADeviceHandle handle, uint32_t acqUnit = 0)
{
    VORADevice* device = Imp::WorkingDevice(handle, acqUnit);
    return device ? device->GetChip<ThirdGenFPGA>() : nullptr;
}

ThirdGenTriggerMap* TriggerMap(VORADeviceHandle handle, uint32_t acqUnit)
{
    VORADevice* device = Imp::WorkingDevice(handle, acqUnit);
    return device ? device->GetChip<ThirdGenTriggerMap>() : nullptr;
}

} // namespace

uint32_t Imp::ThirdGenGetCapabilities(VORADeviceHandle handle, uint32_t acqUnit,
                                      ThirdGenCapabilities& capabilities, Status& status)
{
    // Field by field: the bytes between the flags and the values stay as the caller had them.
    return With(Fpga(handle, acqUnit), status, [&](ThirdGenFPGA& fpga) {
        const ThirdGenCapabilities found = fpga.GetCapabilities(acqUnit, status);
        capabilities.fixed = found.fixed;
        capabilities.values = found.values;
    });
}

uint32_t Imp::GetBoardHealthMonitor(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(Fpga(handle, acqUnit), status,
                [&](ThirdGenFPGA& fpga) { return fpga.AccumulateBoardHealth(acqUnit, status); });
}

bool Imp::ThirdGenIsIOBoardPresent(VORADeviceHandle handle, Status& status)
{
    return With(Fpga(handle), status, [&](ThirdGenFPGA& fpga) { return fpga.IsIOBoardPresent(); });
}

uint32_t Imp::GetTrigState(VORADeviceHandle handle, TriggerPinType type, Status& status)
{
    return With(WorkingDevice(handle), status,
                [&](VORADevice& device) { return device.GetTrigState(type, status); });
}

uint32_t Imp::GetKOLBState(VORADeviceHandle handle, Status& status)
{
    return GetTrigState(handle, TriggerPinType::KOLB, status);
}

uint32_t Imp::GetExtTrigState(VORADeviceHandle handle, Status& status)
{
    return GetTrigState(handle, TriggerPinType::External, status);
}

uint32_t Imp::SetTriggerLineFilter(VORADeviceHandle handle, TriggerPinType type, bool enable, Status& status)
{
    return With(Fpga(handle), status,
                [&](ThirdGenFPGA& fpga) { return fpga.SetTriggerLineFilter(type, enable, status); });
}

uint32_t Imp::SetExtTrigSignalling9511(VORADeviceHandle handle, uint32_t line, bool value, Status& status)
{
    return With(Fpga(handle), status,
                [&](ThirdGenFPGA& fpga) { return fpga.SetExtTrigSignalling9511(line, value, status); });
}

uint32_t Imp::ThirdGenDriveTrigger(VORADeviceHandle handle, uint32_t acqUnit, TriggerPinType pinType,
                                   uint32_t pinNumber, bool drive, ThirdGenTriggerSourceType sourceType,
                                   uint32_t sourceNumber, bool invert, bool redrive, uint32_t ownerToken,
                                   Status& status)
{
    return With(TriggerMap(handle, acqUnit), status, [&](ThirdGenTriggerMap& map) {
        if (!drive) {
            map.RelinquishDest(acqUnit, pinType, pinNumber, status, true);
            return 0u;
        }
        if (redrive)
            return map.RedriveDest(acqUnit, pinType, pinNumber, sourceType, sourceNumber, invert, ownerToken,
                                   status);
        return map.DriveDest(acqUnit, pinType, pinNumber, sourceType, sourceNumber, invert, status);
    });
}

uint32_t Imp::ThirdGenRelinquishTriggerNoClear(VORADeviceHandle handle, uint32_t acqUnit,
                                               TriggerPinType pinType, uint32_t pinNumber, Status& status)
{
    return With(TriggerMap(handle, acqUnit), status, [&](ThirdGenTriggerMap& map) {
        return map.RelinquishDest(acqUnit, pinType, pinNumber, status, false);
    });
}

uint32_t Imp::ThirdGenControlPulse(VORADeviceHandle handle, bool start, uint32_t acqUnit, uint32_t counter,
                                   const ThirdGenPulseConfig& config, Status& status)
{
    return With(WorkingDevice<VORADeviceThirdGen>(handle, acqUnit), status, [&](VORADeviceThirdGen& device) {
        if (start)
            device.StartPulse(acqUnit, counter, config, status);
        else
            device.StopPulse(acqUnit, counter, config, status);
    });
}

uint32_t Imp::ThirdGenSetPulseDutyCycle(VORADeviceHandle handle, uint32_t acqUnit, uint32_t counter,
                                        uint32_t delay, uint32_t width, Status& status)
{
    return With(WorkingDevice<VORADeviceThirdGen>(handle, acqUnit), status, [&](VORADeviceThirdGen& device) {
        return device.SetPulseDutyCycle(acqUnit, counter, delay, width, status);
    });
}

uint32_t Imp::ThirdGenEncoderControl(VORADeviceHandle handle, ThirdGenEncoderControlInfo& info,
                                     Status& status)
{
    return With(WorkingDevice<VORADeviceThirdGen>(handle), status,
                [&](VORADeviceThirdGen& device) { return device.EncoderControl(info, status); });
}

uint32_t Imp::ThirdGenControlPoCL(VORADeviceHandle handle, uint32_t acqUnit, bool enable, Status& status)
{
    return With(Fpga(handle, acqUnit), status, [&](ThirdGenFPGA& fpga) {
        const uint32_t control = InUnit(acqUnit, PoCLControl::Offset);
        fpga.Write(control, Registers::BitIf(enable, PoCLControl::On), status);
        fpga.Read(control, status); // pushes the write through to the chip
        if (enable)
            fpga.WaitForPoCL(acqUnit, status);
    });
}

uint32_t Imp::GetPoCLStatus(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(Fpga(handle, acqUnit), status, [&](ThirdGenFPGA& fpga) {
        return static_cast<uint32_t>(fpga.GetPoCLStatus(acqUnit, status));
    });
}

uint32_t Imp::GetMissedLineTriggerCount(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(Fpga(handle, acqUnit), status, [&](ThirdGenFPGA& fpga) {
        return fpga.Read(InUnit(acqUnit, PGMissedGateCount::Offset), status);
    });
}

uint32_t Imp::ConfigureThirdGenStaticPGState(VORADeviceHandle handle, uint32_t acqUnit, uint32_t state,
                                             Status& status)
{
    return With(Fpga(handle, acqUnit), status,
                [&](ThirdGenFPGA& fpga) { return fpga.SetStaticPGState(acqUnit, state, status); });
}

uint32_t Imp::ConfigureThirdGenPatternGeneration(VORADeviceHandle handle, uint32_t acqUnit, bool start,
                                                 const ThirdGenPGData& data, Status& status)
{
    return With(Fpga(handle, acqUnit), status, [&](ThirdGenFPGA& fpga) {
        if (start)
            fpga.StartPatternGeneration(acqUnit, data, status);
        else
            fpga.StopPatternGeneration(acqUnit, status);
    });
}

uint32_t Imp::ConfigureThirdGenCameraControlLineSource(VORADeviceHandle handle, uint32_t acqUnit, bool enable,
                                                       ThirdGenPGData& data, Status& status)
{
    return With(Fpga(handle, acqUnit), status, [&](ThirdGenFPGA& fpga) {
        return fpga.ConfigureCameraControlLineSource(acqUnit, enable, data, status);
    });
}

uint32_t Imp::EnableDisableThirdGenCameraControlLineDriver(VORADeviceHandle handle, uint32_t acqUnit,
                                                           bool enable, Status& status)
{
    return With(Fpga(handle, acqUnit), status, [&](ThirdGenFPGA& fpga) {
        constexpr Registers::Strobe drivers = KOLBAndControlLineOutputEnable::ControlLineDrivers;
        fpga.Write(InUnit(acqUnit, KOLBAndControlLineOutputEnable::Offset), enable ? drivers.on : drivers.off,
                   status);
    });
}

} // namespace zkvora::Kernel
