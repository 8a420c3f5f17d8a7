#pragma once

#include "Kernel/Chips/Chip.h"
#include "Shared/TriggerTypes.h"

#include <optional>
#include <vector>

namespace zkvora {

class VORADeviceThirdGen;

/// The routing matrix of a third-generation device. Every drive of a destination gets an owner token, so
/// that triggers, pulses and the pattern generator cannot take each other's lines.
/// The device owns it, creates it after the FPGA chip, and guards it with its entry lock.
///
/// Misuse is refused: a destination or source that does not exist, a drive of a driven destination, a
/// redrive with another's token, the release of a free destination.
class ThirdGenTriggerMap final : public Chip {
public:
    static constexpr ChipCode chipCode = ChipCode::ThirdGenTriggerMap;

    ThirdGenTriggerMap(VORADeviceThirdGen* device, Status& status);
    ~ThirdGenTriggerMap() override;

    ChipCode GetChipCode() const override { return chipCode; }

    bool IsDestDriven(uint32_t unit, TriggerPinType destType, uint32_t destNumber, Status& status);

    /// Returns the new owner token; 0 on failure.
    uint32_t DriveDest(uint32_t unit, TriggerPinType destType, uint32_t destNumber,
                       ThirdGenTriggerSourceType sourceType, uint32_t sourceNumber, bool invert,
                       Status& status);

    /// Returns the same token; 0 on failure. Token 0 takes a free destination without making it anyone's.
    uint32_t RedriveDest(uint32_t unit, TriggerPinType destType, uint32_t destNumber,
                         ThirdGenTriggerSourceType sourceType, uint32_t sourceNumber, bool invert,
                         uint32_t ownerToken, Status& status);

    /// Without `clear` the hardware keeps its route and only the ownership ends. No token is asked for.
    void RelinquishDest(uint32_t unit, TriggerPinType destType, uint32_t destNumber, Status& status,
                        bool clear);

    /// Runs whatever the status holds.
    void ClearAllDests(Status& status);

    /// Gives an internal destination, held under `ownerToken` at the low level, a rising and a falling edge.
    void PulseDest(uint32_t unit, uint32_t destNumber, bool invert, uint32_t ownerToken, Status& status);

    /// The code of a source in a route register.
    static uint32_t GetSource(uint32_t unit, ThirdGenTriggerSourceType type, uint32_t number, Status& status);

private:
    static constexpr uint32_t kEveryUnit = 0xFFFFFFFF;

    struct OutputEnable {
        uint32_t fpgaRegister;
        Registers::Strobe driver;
    };

    struct Dest {
        uint32_t unit;
        TriggerPinType type;
        uint32_t number;
        uint32_t routeRegister;
        uint32_t idleCode = ThirdGenTimingSignals::Low;
        std::optional<OutputEnable> outputEnable = {};
        bool driven = false;
        uint32_t ownerToken = 0;
    };

    void AddLineDests(uint32_t count, Dest line0);
    void AddOutputDests();
    void AddInternalDests();
    Dest* FindDest(uint32_t unit, TriggerPinType type, uint32_t number, Status& status);
    void AssignDest(Dest& dest, uint32_t sourceCode, bool invert);
    void ClearDestInternal(Dest& dest, bool clear);

    const Chip* const fpga_;
    std::vector<Dest> dests_;
    uint32_t nextOwnerToken_ = 1;
};

} // namespace zkvora
