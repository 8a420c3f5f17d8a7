#pragma once

#include "Kernel/Chips/Chip.h"
#include "Kernel/Chips/TriggerLineSource.h"
#include "Shared/AcqUnitLimit.h"
#include "Shared/BufferNumber.h"
#include "Shared/Records/ThirdGenCapabilities.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "Shared/TriggerTypes.h"

#include <array>
#include <atomic>
#include <boost/function.hpp>

namespace zkvora {

class ThirdGenTriggerMap;
class VORADeviceThirdGen;
struct AcquisitionData;
struct ConfigurationData;
struct ImageSpec;
struct ThirdGenPGData;

/// The state of power over Camera Link, in the order in which the conditions are tested.
enum class PoCLState : uint32_t {
    NotSupported,
    SupplyFault,
    BadCable,
    Disabled,
    FuseBlown,
    Changing,
    Inactive,
    Active,
};

/// The acquisition FPGA of a third-generation device: it turns requests into register sequences.
/// The device owns it and its entry lock guards it; what the interrupt passes touch is atomic.
///
/// An operation that is entered with an error does nothing unless it says otherwise. One that names an
/// acquisition unit from kMaxAcqUnits upwards is refused.
class ThirdGenFPGA final : public Chip {
public:
    static constexpr ChipCode chipCode = ChipCode::ThirdGenFPGA;

    /// Loads the bitstream.
    using Programmer = boost::function<void(Status&)>;

    /// For an FPGA that loads its bitstream by itself.
    static Programmer MakeNoOpFPGAProgrammer();

    ThirdGenFPGA(VORADeviceThirdGen* device, const Programmer& programFPGA, Status& status);

    ChipCode GetChipCode() const override { return chipCode; }

    ThirdGenCapabilities GetCapabilities(uint32_t unit, Status& status) const;
    /// In the layout of the platform's version words.
    uint32_t GetMinDriverVersion(Status& status) const;
    bool HasAcquiredImageCount() const { return true; }
    bool IsIOBoardPresent() const;

    void ConfigureBoard(uint32_t unit, const ImageSpec& image, const AcquisitionData& acquisition,
                        const ConfigurationData& configuration, Status& status);
    void ConfigureROI(uint32_t unit, uint32_t verticalDelay, uint32_t verticalDuration,
                      uint32_t horizontalDelay, uint32_t horizontalDuration, uint32_t leftFilter,
                      uint32_t rightFilter, Status& status);
    void Run(uint32_t unit, Status& status);
    /// These two stop whatever the status holds. The second returns the last buffer acquired.
    void InitiateStop(uint32_t unit, Status& status);
    BufferNumber AwaitStop(uint32_t unit, Status& status);
    /// Disarms whatever the status holds.
    void UnconfigureBoard(uint32_t unit, Status& status);
    void WaitForBusFifoEmpty(uint32_t unit, Status& status) const;

    /// Returns every health bit seen since the unit was configured. Safe in interrupt context.
    uint32_t AccumulateBoardHealth(uint32_t unit, Status& status);

    bool IsVideoPresent(uint32_t unit, Status& status);
    PoCLState GetPoCLStatus(uint32_t unit, Status& status) const;
    void WaitForPoCL(uint32_t unit, Status& status) const;

    void SetStaticPGState(uint32_t unit, uint32_t state, Status& status);
    void StartPatternGeneration(uint32_t unit, const ThirdGenPGData& data, Status& status);
    void StopPatternGeneration(uint32_t unit, Status& status);
    void ConfigureCameraControlLineSource(uint32_t unit, bool enable, ThirdGenPGData& data, Status& status);

    void SetTriggerLineFilter(TriggerPinType type, bool enable, Status& status);
    void SetExtTrigSignalling9511(uint32_t line, bool value, Status& status);

    /// Lines of a kind that cannot interrupt are ignored. Disabling happens whatever the status holds.
    void EnableTriggerLineInterrupt(TriggerPinType type, uint32_t line, Status& status);
    void DisableTriggerLineInterrupt(TriggerPinType type, uint32_t line, Status& status);

    /// The first-level and the deferred half of a trigger-line interrupt.
    void CollectTriggerLineChanges();
    void ServiceTriggerLineChanges(UserModeInterrupt* userModeInterrupt);

private:
    bool IsAlive() const;
    void FlushWrites() const;
    bool ProbeLookUpTable(uint32_t unit) const;
    bool DetectVideo(uint32_t unit);
    bool IsPoCLSwitchedOn(uint32_t unit, Status& status) const;
    void LoadPattern(uint32_t unit, const ThirdGenPGData& data, Status& status);
    void RoutePatternStart(uint32_t unit, const ThirdGenPGData& data, Status& status);
    void DriveControlLines(uint32_t unit, ThirdGenPGData& data, Status& status);
    void ReleaseControlLine(uint32_t unit, uint32_t line, ThirdGenPGData& data, Status& status);
    TriggerLineSource* FindTriggerLineSource(TriggerPinType type);
    ThirdGenTriggerMap* FindTriggerMap(Status& status) const;

    VORADeviceThirdGen& device_;
    std::array<TriggerLineSource, 4> triggerLineSources_;
    std::array<uint32_t, kMaxAcqUnits> stopTimeoutMs_{};
    std::array<std::atomic<uint32_t>, kMaxAcqUnits> boardHealth_{};
};

} // namespace zkvora
