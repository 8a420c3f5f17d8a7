#pragma once

#include "User/Board/VORABoard.h"

#include <array>

namespace zkvora {

/// What the third hardware generation adds to a board: interrupts on trigger lines, the FPGA's user counters
/// that pulses run on, its trigger drive and its encoder counter. Owned and guarded like every VORABoard.
class VORABoardThirdGen : public VORABoard {
public:
    void EnableTrigChangedInterrupt(TriggerPinType type, uint32_t index, Status& status) override;
    void ReleaseTrigChangedInterrupt(TriggerPinType type, uint32_t index, Status& status) override;

    /// The pulse runs on the lowest free user counter and owns it until it calls ReleasePulseCounter.
    std::unique_ptr<PulseImp> CreatePulseImp(const PulseConfig& config, uint32_t unitNumber,
                                             Status& status) override;
    void CheckPulse(const PulseConfig& config, uint32_t unitNumber, Status& status) const override;
    void ReleasePulseCounter(uint32_t counter);

    bool HasEncoder(Status& status) const;

protected:
    VORABoardThirdGen(VORADeviceHandle deviceHandle, const ConfigurationInfo& configurationInfo,
                      Status& status);

    std::unique_ptr<TriggerDrive> CreatePrototypeTriggerDrive() override;
    std::unique_ptr<EncoderCounter> CreateEncoderCounter(Status& status) override;

private:
    static constexpr uint32_t kMaxUserCounters = 6;

    uint32_t numUserCounters_ = 0;
    std::array<bool, kMaxUserCounters> userCounterInUse_{};
};

} // namespace zkvora
