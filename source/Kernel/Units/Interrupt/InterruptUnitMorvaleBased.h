#pragma once

#include "Kernel/Units/Interrupt/InterruptUnitThirdGen.h"

namespace zkvora {

class AcqTransUnitMorvaleBased;

/// The smart camera's interrupt unit. It adds the interrupts of the image DMA engine and of the lighting,
/// and has none for the buffer counts, since every DMA completion is reported anyway.
/// The device creates it after the acquisition/transfer unit.
class InterruptUnitMorvaleBased final : public InterruptUnitThirdGen {
public:
    InterruptUnitMorvaleBased(VORADevice* device, Status& status);
    ~InterruptUnitMorvaleBased() override;

    // The status only decides whether an enable acts; a failed write is not reported.
    void EnableDMADoneInterrupt(Status& status);
    void DisableDMADoneInterrupt(Status& status);
    void EnableNByteInterrupt(uint32_t bytes, Status& status);
    void DisableNByteInterrupt(Status& status);
    void EnableLightingShortCircuit(uint32_t unit, Status& status) override;
    void DisableLightingShortCircuit(uint32_t unit, Status& status) override;

    tBusInterruptStatusCode PrimaryResolver() override;

private:
    void EnableAICChanged(uint32_t, uint32_t, Status&) override {}
    void DisableAICChanged(uint32_t, Status&) override {}
    void EnableTICChanged(uint32_t, uint32_t, Status&) override {}
    void DisableTICChanged(uint32_t, Status&) override {}

    void SecondaryMorvaleResolver(uint32_t causes);

    AcqTransUnitMorvaleBased* const transferUnit_;
    std::atomic<uint32_t> dmaPending_ = 0;
};

} // namespace zkvora
