#pragma once

#include "Shared/AcqUnitLimit.h"
#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/Sync.h"
#include "User/Board/Encoder/EncoderCounter.h"

#include <array>
#include <memory>

namespace zkvora {

class VORABoard;

/// Shares a board's one encoder counter between its acquisition units: the first unit to enable the encoder
/// configures the counter, the last to disable it releases it. The board owns it; its own lock guards it.
/// For a unit without an encoder every operation fails, and the getters answer their defaults.
class EncoderManager {
public:
    EncoderManager(VORABoard& board, VORADeviceHandle device, Status& status);
    ~EncoderManager();

    VORADeviceHandle GetDeviceHandle() const { return device_; }

    /// A null object counts as a failed allocation.
    void SetCounter(std::unique_ptr<EncoderCounter> counter, Status& status);
    void AttachScaler(std::unique_ptr<EncoderScaler> scaler, Status& status);
    void DetachAcqUnit(uint32_t unit, Status& status);

    /// Takes no lock: the caller holds the board, without which no counter or scaler comes or goes.
    bool IsEncoderAvailable(uint32_t unit) const;

    void ConfigureEncoder(uint32_t unit, Status& status);
    void UnconfigureEncoder(uint32_t unit, Status& status);
    bool GetEncoderEnable(uint32_t unit, Status& status);

    void ResetPosition(uint32_t unit, Status& status);
    uint64_t GetPosition(uint32_t unit, Status& status);

    /// Settings reach the hardware at once while the encoder is enabled, otherwise when it is next enabled.
    void SetPhaseAPolarity(uint32_t unit, Polarity polarity, Status& status);
    void SetPhaseBPolarity(uint32_t unit, Polarity polarity, Status& status);
    void SetFilter(uint32_t unit, bool filter, Status& status);
    void SetCountingMode(uint32_t unit, KRO_ENCODER_COUNTING_MODE mode, Status& status);
    void SetDivideFactor(uint32_t unit, uint32_t factor, Status& status);

    Polarity GetPhaseAPolarity(uint32_t unit, Status& status);
    Polarity GetPhaseBPolarity(uint32_t unit, Status& status);
    bool GetFilter(uint32_t unit, Status& status);
    KRO_ENCODER_COUNTING_MODE GetCountingMode(uint32_t unit, Status& status);
    uint32_t GetDivideFactor(uint32_t unit, Status& status);

private:
    template <typename T>
    struct CounterSetting;

    template <typename T>
    void SetCounterSetting(uint32_t unit, const CounterSetting<T>& setting, T value, Status& status);
    EncoderCounter::Settings GetCounterSettings(uint32_t unit, Status& status);
    void Disable(uint32_t unit, Status& status);
    bool RequireEncoder(uint32_t unit, Status& status) const;
    bool IsAnyUnitEnabled() const;

    VORABoard& board_;
    const VORADeviceHandle device_;
    Mutex lock_;
    std::unique_ptr<EncoderCounter> counter_;
    std::array<std::unique_ptr<EncoderScaler>, kMaxAcqUnits> scalers_;
    std::array<bool, kMaxAcqUnits> enabled_{};
};

} // namespace zkvora
