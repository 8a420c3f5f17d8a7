#pragma once

#include "Kernel/Devices/VORADeviceThirdGen.h"

#include <string>

namespace zkvora {

struct MorvaleConfigurationData;

// The smart camera's own acquisition hardware: one acquisition unit behind an image sensor, with a lighting
// controller and two strobe outputs. Two counters pace it: the trigger-delay counter starts each frame and
// the exposure counter times it. The device table owns it and its entry lock guards it.
class VORADeviceMorvale final : public VORADeviceThirdGen {
public:
    // The class's row in the creation table.
    static std::unique_ptr<VORADevice> Create(iDevice* device, bool& recognised, Status& status);

    VORADeviceMorvale(iDevice* device, Status& status);

    const char* GetBoardName() const override { return productName_.c_str(); }
    void GetConfigurationInfo(ConfigurationInfo& info, Status& status) override;
    uint32_t GetThirdGenFPGAWindowOffset() const override { return 0; }
    uint32_t GetThirdGenFPGAWindowSize() const override { return 0x1000; }

    void ConfigureBoard(uint32_t acqUnit, ImageSpec& image, AcquisitionData& acquisition,
                        ConfigurationData& configuration, Status& status) override;
    void SetThirdGenTriggerMode(uint32_t acqUnit, const AcquisitionData& acquisition,
                                Status& status) override;
    void Run(uint32_t acqUnit, bool checkVideo, Status& status) override;
    BufferNumber InitiateStop(uint32_t acqUnit, Status& status) override;
    void UnconfigureBoard(uint32_t acqUnit, Status& status) override;
    void UndriveAllTriggers(Status& status) override;

    // Applies the settings that the record's change mask selects, also while an acquisition runs.
    void ConfigureMorvaleData(const MorvaleConfigurationData& data, Status& status);
    void SendSoftwareTrigger(uint32_t acqUnit, Status& status);

private:
    // An internal destination of the trigger map that this device drives itself.
    struct Route {
        uint32_t destination;
        uint32_t token = 0; // 0 while it is not driven
    };

    DeviceTraits CreateTraits(Status& status) override;
    void CreateChips(Status& status) override;
    void CreateUnits(Status& status) override;
    uint32_t ReadSerialNumber(Status& status) override;
    uint32_t GetMinDriverVersion(Status& status) override;
    bool RequiresReset(uint32_t acqUnit, Status& status) override;
    void IssueReset(uint32_t acqUnit, Status& status) override;

    void ConfigureAcquisitionData(uint32_t acqUnit, const AcquisitionData& acquisition, Status& status);
    void StartFreeRun(Status& status);
    void StopFrameCounters();
    void ReleaseRoute(uint32_t acqUnit, Route& route, Status& status);

    void EnableSensor();
    void ConfigureScan(const MorvaleConfigurationData& data, Status& status);
    bool LoadTiming(const MorvaleConfigurationData& data);
    void WriteAFEConfig(uint32_t value, Status& status);
    void WaitForAFEReady(Status& status);
    void LoadLighting(const MorvaleConfigurationData& data);
    void ArmLighting(Status& status);
    void DisarmLighting(Status& status);
    bool CommandLighting(uint32_t command, uint32_t awaitedState, uint32_t timeoutMs);
    void ConfigureStrobeOutput(Route& strobe, uint32_t mode, Status& status);

    std::string productName_;
    uint16_t sensorType_ = 0xFFFF;
    Status deviceStatus_ = 0; // an error here leaves the device listed as working, but no board can open it

    Route softwareTrigger_{ThirdGenSpecialOuts::None};
    Route strobe5V_{ThirdGenSpecialOuts::LightingStrobe5V};
    Route strobe24V_{ThirdGenSpecialOuts::LightingStrobe24V};
    bool freeRun_ = true; // no buffer trigger: the trigger-delay counter repeats by itself
    bool running_ = false;
    bool lightingOn_ = false;
    uint32_t exposureMs_ = 0; // the lighting arms only between two exposures
};

} // namespace zkvora
