#pragma once

#include "Kernel/Devices/VORADevice.h"
#include "Shared/BufferNumber.h"

#include <span>

namespace zkvora {

class AcqTransUnit;
class InterruptUnitThirdGen;
class ThirdGenFPGA;
class ThirdGenTriggerMap;
struct ThirdGenEncoderControlInfo;
struct ThirdGenPulseConfig;
struct TriggerConfiguration;

// A device of the third hardware generation: an acquisition FPGA, a trigger map, one acquisition/transfer
// unit for each acquisition unit and a third-generation interrupt unit. It sequences those through an
// acquisition and drives the encoder and the user counters. The device's entry lock guards it.
class VORADeviceThirdGen : public VORADevice {
public:
    void GetConfigurationInfo(ConfigurationInfo& info, Status& status) override;
    uint32_t GetTrigState(TriggerPinType type, Status& status) const override;
    bool IsVideoPresent(uint32_t acqUnit, Status& status) override;
    void ConfigureBoard(uint32_t acqUnit, ImageSpec& image, AcquisitionData& acquisition,
                        ConfigurationData& configuration, Status& status) override;
    void ConfigureAcquisition(uint32_t acqUnit, Status& status) override;
    void Run(uint32_t acqUnit, bool checkVideo, Status& status) override;
    void Stop(uint32_t acqUnit, Status& status) override;
    void UnconfigureBoard(uint32_t acqUnit, Status& status) override;
    void ResetAcquisition(uint32_t acqUnit, Status& status) override;
    void UndriveAllTriggers(Status& status) override;

    virtual uint32_t GetThirdGenFPGAWindowOffset() const = 0;
    virtual uint32_t GetThirdGenFPGAWindowSize() const = 0;
    virtual void SetThirdGenTriggerMode(uint32_t acqUnit, const AcquisitionData& acquisition, Status& status);

    // Asks the hardware to stop and returns the number of the last buffer that it acquired.
    virtual BufferNumber InitiateStop(uint32_t acqUnit, Status& status);

    void ConfigureROI(uint32_t acqUnit, uint32_t verticalDelay, uint32_t verticalDuration,
                      uint32_t horizontalDelay, uint32_t horizontalDuration, uint32_t leftFilter,
                      uint32_t rightFilter, Status& status);
    void EncoderControl(ThirdGenEncoderControlInfo& info, Status& status);
    void StartPulse(uint32_t acqUnit, uint32_t counter, const ThirdGenPulseConfig& config, Status& status);
    void StopPulse(uint32_t acqUnit, uint32_t counter, const ThirdGenPulseConfig& config, Status& status);
    void SetPulseDutyCycle(uint32_t acqUnit, uint32_t counter, uint32_t delay, uint32_t width,
                           Status& status);

protected:
    using VORADevice::VORADevice;

    DeviceTraits InitializeInterface(iBus*, Status& status) override { return CreateTraits(status); }
    virtual DeviceTraits CreateTraits(Status& status) = 0;

    // Whether a stop has left the unit in a state that only a reset clears.
    virtual bool RequiresReset(uint32_t acqUnit, Status& status);
    virtual void IssueReset(uint32_t acqUnit, Status& status);

    // Only a device that failed to initialise can lack these.
    ThirdGenFPGA& Fpga() const;
    ThirdGenTriggerMap& TriggerMap() const;
    InterruptUnitThirdGen& Interrupts() const;
    AcqTransUnit& TransferUnit(uint32_t acqUnit) const;

    static std::span<const TriggerConfiguration> TriggersOf(const AcquisitionData& acquisition);

private:
    void CheckVideo(uint32_t acqUnit, bool checkVideo, Status& status);
};

} // namespace zkvora
