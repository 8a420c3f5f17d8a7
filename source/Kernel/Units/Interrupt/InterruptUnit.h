#pragma once

#include "Kernel/Units/FunctionalUnit.h"
#include "Kernel/Units/Interrupt/UserModeInterrupt.h"
#include "Shared/AcqUnitLimit.h"
#include "Shared/BufferNumber.h"
#include "Shared/TriggerTypes.h"

#include <array>
#include <atomic>

namespace zkvora {

class AcqTransUnit;
class VORADevice;

/// Counts the users of every interrupt source that callers can switch on, so that the first one switches
/// the hardware on and the last one off. The device owns it and its entry lock guards the counts; the
/// interrupt passes never touch them.
///
/// Releases run whatever the status holds. A unit or line that no device can have is refused.
class InterruptUnit : public GlobalFunctionalUnit {
public:
    static constexpr uint32_t unitCode = 0;

    uint32_t GetUnitCode() const override { return unitCode; }
    UserModeInterrupt& GetUserModeInterrupt() { return userModeInterrupt_; }

    /// These nest, and only the outermost pair reaches the hardware.
    void StartThemUp(Status& status);
    void ShutThemDown(Status& status);

    /// Waits for running interrupt passes and lets no more begin. The passes use the device's other units,
    /// so the device calls this before it destroys any of them.
    virtual void DetachResolvers() = 0;

    // These return the number of users that the source has afterwards.
    uint32_t EnableFrameStartInterrupt(uint32_t unit, uint32_t value, Status& status);
    uint32_t ReleaseFrameStartInterrupt(uint32_t unit, Status& status);
    uint32_t EnableTrigChangedCounted(TriggerPinType type, uint32_t line, uint32_t value, Status& status);
    uint32_t DisableTrigChangedCounted(TriggerPinType type, uint32_t line, Status& status);
    uint32_t ReleaseTICChangedInterrupt(uint32_t unit, Status& status);
    uint32_t ReleaseAICChangedInterrupt(uint32_t unit, Status& status);

    /// True when the caller must wait for the transferred (TIC) or acquired (AIC) buffer and then release
    /// the interrupt; false, with nothing to release, when the buffer is there already.
    bool EnableTICChangedInterrupt(uint32_t unit, BufferNumber awaited, uint32_t value, Status& status);
    bool EnableAICChangedInterrupt(uint32_t unit, BufferNumber awaited, uint32_t value, Status& status);

    /// Switches every source in use off once, however many users it has.
    void ReleaseAllInterrupts(Status& status);

    static uint32_t TrigCountElems(TriggerPinType type);

protected:
    InterruptUnit(VORADevice* device, Status& status);

    VORADevice& GetDevice() const { return device_; }

    virtual void EnableTrigChanged(TriggerPinType type, uint32_t line, uint32_t value, Status& status) = 0;
    virtual void DisableTrigChanged(TriggerPinType type, uint32_t line, Status& status) = 0;
    virtual void EnableFrameStart(uint32_t unit, uint32_t value, Status& status) = 0;
    virtual void DisableFrameStart(uint32_t unit, Status& status) = 0;
    virtual void EnableAICChanged(uint32_t unit, uint32_t value, Status& status) = 0;
    virtual void DisableAICChanged(uint32_t unit, Status& status) = 0;
    virtual void EnableTICChanged(uint32_t unit, uint32_t value, Status& status) = 0;
    virtual void DisableTICChanged(uint32_t unit, Status& status) = 0;
    virtual void ShutThemDownInternal(Status& status) = 0;
    virtual void StartThemUpInternal(Status& status) = 0;

private:
    /// A source of which each acquisition unit has one.
    struct UnitSource {
        void (InterruptUnit::*enable)(uint32_t unit, uint32_t value, Status& status);
        void (InterruptUnit::*disable)(uint32_t unit, Status& status);
        std::array<uint32_t, kMaxAcqUnits> users{};
    };

    using CurrentNumber = BufferNumber (AcqTransUnit::*)(Status&) const;
    static constexpr size_t kPinTypeCount = static_cast<size_t>(TriggerPinType::Software) + 1;

    uint32_t AddInterruptUse(UnitSource& source, uint32_t unit, uint32_t value, Status& status);
    uint32_t RemoveInterruptUse(UnitSource& source, uint32_t unit, Status& status);
    bool AddBufferInterruptUse(UnitSource& source, uint32_t unit, BufferNumber awaited,
                               CurrentNumber currentNumber, uint32_t value, Status& status);
    uint32_t* FindLineUsers(TriggerPinType type, uint32_t line, Status& status);

    VORADevice& device_;
    std::atomic<uint32_t> startCount_ = 0;
    UnitSource aic_{&InterruptUnit::EnableAICChanged, &InterruptUnit::DisableAICChanged};
    UnitSource tic_{&InterruptUnit::EnableTICChanged, &InterruptUnit::DisableTICChanged};
    UnitSource frameStart_{&InterruptUnit::EnableFrameStart, &InterruptUnit::DisableFrameStart};
    std::array<std::array<uint32_t, kMaxExternalLines>, kPinTypeCount> lineUsers_{};
    UserModeInterrupt userModeInterrupt_;
};

} // namespace zkvora
