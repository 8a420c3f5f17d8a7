#pragma once

#include "Shared/Registers/Register.h"
#include "Shared/Status.h"
#include "Shared/TriggerTypes.h"

#include <array>
#include <atomic>

namespace zkvora {

class Chip;
class UserModeInterrupt;

/// The interrupts of the trigger lines of one kind: it counts their edges in the first-level pass and
/// reports them in the deferred one. The FPGA chip owns it. The passes share only atomics.
class TriggerLineSource {
public:
    /// Where the lines appear in the FPGA's registers.
    struct Wiring {
        TriggerPinType pinType;
        uint32_t lineCount;
        uint32_t enableRegister;
        Registers::Strobe enableLine0;
        uint32_t statusRegister;
        Registers::BitField lowerEvents;
        Registers::BitField upperEvents;
        uint32_t levelRegister;
        Registers::BitField levels;
    };

    /// A line with more unreported edges than this is switched off, lest it flood the processor.
    static constexpr uint32_t kStormThreshold = 999;

    TriggerLineSource(const Chip& fpga, const Wiring& wiring) : fpga_(fpga), wiring_(wiring) {}

    TriggerPinType GetPinType() const { return wiring_.pinType; }

    void Enable(uint32_t line, Status& status) const;
    void Disable(uint32_t line, Status& status) const;

    void Collect();
    void Report(UserModeInterrupt* userModeInterrupt);

private:
    const Chip& fpga_;
    const Wiring& wiring_;
    std::array<std::atomic<uint32_t>, kMaxExternalLines> eventCounts_{};
    std::array<std::atomic<bool>, kMaxExternalLines> overflowFlags_{};
    std::atomic<bool> pending_ = false;
};

} // namespace zkvora
