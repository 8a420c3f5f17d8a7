#pragma once

#include "Kernel/Units/Interrupt/InterruptUnit.h"
#include "Kernel/Units/Interrupt/QSLInterruptResolver.h"
#include "Shared/Registers/Register.h"

#include <vector>

namespace zkvora {

class ThirdGenFPGA;

/// The interrupt service of a third-generation device. A first-level pass, which takes no lock and
/// allocates nothing, collects the causes into atomic words; a deferred pass drains and services them.
/// Neither may take the device's entry lock: an extraction waits for the deferred pass while it holds that.
class InterruptUnitThirdGen : public InterruptUnit {
public:
    ~InterruptUnitThirdGen() override;

    void DetachResolvers() final;

    /// Switch a source of Registers::ThirdGenFPGA::IntEnable. Disabling happens whatever the status holds.
    void EnableSource(uint32_t unit, Registers::Strobe source, Status& status);
    void DisableSource(uint32_t unit, Registers::Strobe source, Status& status);

    void EnableRunInterrupt(uint32_t unit, Status& status);
    void DisableRunInterrupt(uint32_t unit, Status& status);

    virtual void EnableLightingShortCircuit(uint32_t /*unit*/, Status&) {}
    virtual void DisableLightingShortCircuit(uint32_t /*unit*/, Status&) {}

    /// The first-level pass. It tells whether the interrupt was this device's.
    virtual tBusInterruptStatusCode PrimaryResolver();
    /// The deferred pass.
    tBusInterruptStatusCode SecondaryResolver();

protected:
    using CauseHandler = boost::function<void(uint32_t causes)>;

    /// The device must have its FPGA chip.
    InterruptUnitThirdGen(VORADevice* device, Status& status);

    /// Has the deferred pass hand the causes collected in `pending` to `handler`.
    void AddAcqUnitResolver(const CauseHandler& handler, std::atomic<uint32_t>& pending, Status& status);

    /// The passes may run from here on, so this is the last step of the concrete class's constructor, and
    /// its destructor calls DetachResolvers().
    void AttachResolvers(Status& status);

    ThirdGenFPGA& Fpga() const { return *fpga_; }

    void EnableTrigChanged(TriggerPinType type, uint32_t line, uint32_t value, Status& status) override;
    void DisableTrigChanged(TriggerPinType type, uint32_t line, Status& status) override;
    void EnableFrameStart(uint32_t unit, uint32_t value, Status& status) override;
    void DisableFrameStart(uint32_t unit, Status& status) override;
    void ShutThemDownInternal(Status& status) override;
    void StartThemUpInternal(Status& status) override;

private:
    struct ResolverEntry {
        CauseHandler handler;
        std::atomic<uint32_t>* pending;
    };

    uint32_t AcqUnitCount() const;
    void StrobeEveryUnit(uint32_t unitBits, uint32_t boardBits);
    uint32_t CollectBoardCauses(uint32_t intStatus);
    uint32_t CollectAcqUnitCauses(uint32_t unit, uint32_t intStatus);
    void SecondaryAcqUnitInterrupt(uint32_t unit, uint32_t causes);
    void SecondaryNonAcqUnitInterrupt(uint32_t causes);
    void ReportStopped(uint32_t unit);

    ThirdGenFPGA* const fpga_;
    QSLInterruptResolver primaryResolver_;
    QSLInterruptResolver secondaryResolver_;
    tBusInterrupt busInterrupt_ = tBusInterrupt::None;
    std::atomic<uint32_t> nonAcqPending_ = 0;
    std::array<std::atomic<uint32_t>, kMaxAcqUnits> acqPending_{};
    std::vector<ResolverEntry> resolvers_;
};

} // namespace zkvora
