#pragma once

#include "Shared/Records/MorvaleConfigurationData.h"
#include "User/Board/AcqUnit/LightingLimits.h"
#include "User/Board/SensorData.h"
#include "User/Board/VORAAcqUnitThirdGen.h"
#include "User/CameraFile/Light/LightRecord.h"

namespace zkvora {

class VORABoardMorvale;

/// What paces the smart camera's frames.
enum class FrameRateMode : uint32_t { FreeRunning = 0, Fixed = 1, Triggered = 2 };

/// The acquisition unit of the smart camera's own sensor: the sensor's timing, the limits of the attached
/// lighting head and the software trigger. Times are in milliseconds. Owned and guarded like every
/// VORAAcqUnit.
class VORAAcqUnitMorvale : public VORAAcqUnitThirdGen {
public:
    VORAAcqUnitMorvale(VORABoardMorvale& board, VORADeviceHandle deviceHandle, uint32_t number,
                       Status& status);

    // The sensor.

    double GetExposureStep() const { return sensor_.exposureStep; }
    double GetExposureOffset() const { return sensor_.exposureOffset; }

    /// The longest nominal exposure, in whole steps.
    double GetExposureMax() const;

    /// The longest exposure that the hardware can count.
    double GetExposureLimit() const;
    uint32_t GetGainMax() const { return sensor_.gainUpperBound - sensor_.gainLowerBound; }

    /// This sensor's calibration, which is added to every gain sent to it.
    uint32_t GetEepromGainOffset() const { return eepromGainOffset_; }
    Rect GetMaxImageRect() const;
    Rect GetSyncRect() const;

    /// Binning together with a partial scan counts as the full frame.
    SensorMode GetSensorMode() const;
    double GetModeFramePeriod() const;
    double GetMaxFrameRate() const;
    FrameRateMode GetFrameRateMode() const;

    // Settings in the units of MorvaleConfigurationData.

    static uint32_t CalcFramePeriodTicks(double frameRate);

    /// The code, 0 to 95, of a lighting current.
    uint32_t CalcStrobedCurrentLimit(double current) const;

    /// Sends the fields that the record's change mask names to the hardware at once.
    void ConfigureMorvaleData(const MorvaleConfigurationData& data, Status& status);

    /// Sends the whole record as the board configuration builds it, for a setting that the hardware takes
    /// only that way. As at every configuration, the current is the one that KRO_ATTR_LIGHTING_CURRENT gives.
    void ReconfigureMorvaleData(Status& status);
    void SendSoftwareTrigger(Status& status);

    // Lighting.

    /// The largest current that the present settings permit; GetLightingCoercion then tells why.
    double GetLightingMaxCurrent(Status& status);

    /// The code of the current that the camera was last given: by the board configuration or a live change.
    uint32_t GetDrivenCurrentCode() const { return drivenCurrentCode_; }

    /// The code of the driven current, held within the codes of the present limits while the lighting is on.
    uint32_t HoldDrivenCurrentWithinLimits(Status& status);
    LightingCoercion GetLightingCoercion() const { return lightingCoercion_; }

    const LightRecord& GetLightRecord() const { return lightRecord_; }

    /// The record of a head that tolerates only the smallest current.
    void MakeDefaultLightRecord(LightRecord& record) const;

    /// Puts a record in force, or keeps the present one when it is unusable. Refused while acquiring.
    void LoadLightingLimits(const LightRecord& record, Status& status);

    /// Loads a head from the interface's light-configuration file; an empty name unloads a named head.
    void LoadLightingConfiguration(const std::string& headName, Status& status);

protected:
    void Preinitialize(Status& status) override;
    void Validate(Status& status) override;

    std::unique_ptr<ROI> CreateROI(Status& status) override;
    std::unique_ptr<AcquisitionTrigger> CreatePrototypeAcquisitionTrigger() override;
    void GetConfigurationData(ConfigurationData& data, Status& status) override;
    GateSource GetASMGateSource(Status& status) const override;
    bool SupportsSimultaneousBufferAndBufListTrigger() const override { return true; }

private:
    double GetDouble(uint32_t id, Status& status) const;
    void FillMorvaleConfigurationData(MorvaleConfigurationData& data, Status& status) const;
    LightingLimit GetStrobedLimit(Status& status) const;
    double GetStrobedHardwareLimit(double dutyPercent, Status& status) const;
    void UnloadLightingHead(Status& status);
    std::string GetLightFilePath(Status& status) const;
    void PutBackDrivenLighting(bool withMode);

    const SensorData& sensor_;
    uint32_t eepromGainOffset_ = 0;
    LightRecord lightRecord_;
    LightingCoercion lightingCoercion_ = LightingCoercion::None;
    uint32_t drivenCurrentCode_ = 0;
    uint32_t drivenLightingMode_ = MorvaleConfigurationData::kLightingOff;
};

} // namespace zkvora
