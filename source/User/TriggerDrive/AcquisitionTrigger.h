#pragma once

#include "Shared/Records/TriggerConfiguration.h"
#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/Status.h"
#include "User/TriggerDrive/TriggerSettings.h"

#include <memory>
#include <optional>

namespace zkvora {

class VORAAcqUnit;

/// Ties one trigger line, or the software trigger, to one of a unit's trigger inputs. The unit's
/// AcquisitionTriggerList owns it and its lock guards it. Its settings never change: it is replaced instead.
class AcquisitionTrigger {
public:
    virtual ~AcquisitionTrigger() = default;

    const TriggerSettings& GetSettings() const { return settings_; }
    TriggerPinType GetType() const { return settings_.type; }
    uint32_t GetNumber() const { return settings_.number; }
    TriggerAction GetAction() const { return settings_.action; }

    /// A new, unconfigured trigger of the same class and unit. Null on an error status.
    virtual std::unique_ptr<AcquisitionTrigger> Clone(const TriggerSettings& settings,
                                                      Status& status) const = 0;

    virtual AcquisitionTriggerConfig GetConfiguration() const = 0;

    /// Checks the line and the delay against the board; the kinds add their own rules.
    virtual void Validate(Status& status);
    virtual void Unvalidate(Status&) {}

    /// Route and release the line in the hardware.
    virtual void ConfigureBoard(VORADeviceHandle device, Status& status) = 0;
    virtual void UnconfigureBoard(VORADeviceHandle device, Status& status) = 0;

protected:
    AcquisitionTrigger(VORAAcqUnit& unit, const TriggerSettings& settings) : unit_(unit), settings_(settings)
    {}

    VORAAcqUnit& unit_;
    const TriggerSettings settings_;
};

/// A trigger that reaches the unit through the third generation's trigger map.
class AcquisitionTriggerThirdGen : public AcquisitionTrigger {
public:
    explicit AcquisitionTriggerThirdGen(VORAAcqUnit& unit, const TriggerSettings& settings = {})
        : AcquisitionTrigger(unit, settings)
    {}
    ~AcquisitionTriggerThirdGen() override;

    std::unique_ptr<AcquisitionTrigger> Clone(const TriggerSettings& settings, Status& status) const override;
    AcquisitionTriggerConfig GetConfiguration() const override;
    void Validate(Status& status) override;
    void ConfigureBoard(VORADeviceHandle device, Status& status) override;
    void UnconfigureBoard(VORADeviceHandle device, Status& status) final;

protected:
    /// Connects the line to one of the unit's internal inputs, and remembers that for the release.
    void Route(VORADeviceHandle device, uint32_t specialOut, Status& status);

private:
    struct RouteRecord {
        VORADeviceHandle device;
        uint32_t specialOut;
    };

    uint32_t ConvertTrigActionToSpecialOut() const;

    std::optional<RouteRecord> route_;
};

/// The smart camera's trigger: it only ever starts a buffer, and does so through the trigger-delay counter.
class AcquisitionTriggerMorvale : public AcquisitionTriggerThirdGen {
public:
    using AcquisitionTriggerThirdGen::AcquisitionTriggerThirdGen;

    std::unique_ptr<AcquisitionTrigger> Clone(const TriggerSettings& settings, Status& status) const override;
    void Validate(Status& status) override;
    void ConfigureBoard(VORADeviceHandle device, Status& status) override;
};

} // namespace zkvora
