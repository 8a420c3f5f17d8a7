#include "User/Board/Encoder/EncoderManager.h"

#include "User/Board/VORABoard.h"

#include <algorithm>

namespace zkvora {

using Settings = EncoderCounter::Settings;

/// Where the counter keeps one setting, and how it checks and applies it.
template <typename T>
struct EncoderManager::CounterSetting {
    T Settings::*stored;
    bool (EncoderCounter::*isValid)(T) const;
    void (EncoderCounter::*update)(T, Status&);
    Status refusal;
};

EncoderManager::EncoderManager(VORABoard& board, VORADeviceHandle device, Status& status)
    : board_(board), device_(device), lock_(status)
{}

// The board is being destroyed and can no longer be asked for its pins, so availability is not checked.
EncoderManager::~EncoderManager()
{
    for (uint32_t unit = 0; unit < kMaxAcqUnits; ++unit) {
        Status dropped = 0;
        Disable(unit, dropped);
    }
}

void EncoderManager::SetCounter(std::unique_ptr<EncoderCounter> counter, Status& status)
{
    const SyncLock guard(lock_);
    if (!counter || IsError(status))
        return SetError(status, KRO_ERR_OUT_OF_MEMORY);
    counter_ = std::move(counter);
}

void EncoderManager::AttachScaler(std::unique_ptr<EncoderScaler> scaler, Status& status)
{
    const SyncLock guard(lock_);
    if (!scaler || IsError(status))
        return SetError(status, KRO_ERR_OUT_OF_MEMORY);
    const uint32_t unit = scaler->GetAcqUnitNumber();
    if (unit >= kMaxAcqUnits)
        return SetError(status, KRO_ERR_NO_ENCODER);
    scalers_[unit] = std::move(scaler);
}

void EncoderManager::DetachAcqUnit(uint32_t unit, Status& status)
{
    const SyncLock guard(lock_);
    if (unit >= kMaxAcqUnits)
        return;
    Disable(unit, status);
    scalers_[unit].reset();
}

bool EncoderManager::IsEncoderAvailable(uint32_t unit) const
{
    return counter_ && unit < kMaxAcqUnits && scalers_[unit] && board_.AreEncoderPhasePinsPresent();
}

void EncoderManager::ConfigureEncoder(uint32_t unit, Status& status)
{
    const SyncLock guard(lock_);
    if (IsError(status) || !RequireEncoder(unit, status) || enabled_[unit])
        return;

    const bool firstUser = !IsAnyUnitEnabled();
    if (firstUser)
        counter_->Configure(status);
    if (IsError(status))
        return;

    scalers_[unit]->Configure(status);
    enabled_[unit] = !IsError(status);
    if (!enabled_[unit] && firstUser)
        counter_->Unconfigure(status);
}

void EncoderManager::UnconfigureEncoder(uint32_t unit, Status& status)
{
    const SyncLock guard(lock_);
    if (RequireEncoder(unit, status))
        Disable(unit, status);
}

bool EncoderManager::GetEncoderEnable(uint32_t unit, Status& status)
{
    const SyncLock guard(lock_);
    return RequireEncoder(unit, status) && enabled_[unit];
}

void EncoderManager::ResetPosition(uint32_t unit, Status& status)
{
    const SyncLock guard(lock_);
    if (!RequireEncoder(unit, status) || !IsAnyUnitEnabled())
        return;
    counter_->ResetPosition(status);
    if (enabled_[unit])
        scalers_[unit]->ResetScaleCycle(status);
}

uint64_t EncoderManager::GetPosition(uint32_t unit, Status& status)
{
    const SyncLock guard(lock_);
    if (!RequireEncoder(unit, status))
        return 0;
    if (!counter_->IsGetPositionSupported()) {
        SetError(status, KRO_ERR_ENCODER_POSITION_UNAVAILABLE);
        return 0;
    }
    return IsAnyUnitEnabled() ? counter_->GetPosition(status) : 0;
}

void EncoderManager::SetPhaseAPolarity(uint32_t unit, Polarity polarity, Status& status)
{
    SetCounterSetting(unit,
                      {&Settings::phaseAPolarity, &EncoderCounter::IsPhaseAPolarityValid,
                       &EncoderCounter::UpdatePhaseAPolarity, KRO_ERR_INVALID_ENCODER_POLARITY},
                      polarity, status);
}

void EncoderManager::SetPhaseBPolarity(uint32_t unit, Polarity polarity, Status& status)
{
    SetCounterSetting(unit,
                      {&Settings::phaseBPolarity, &EncoderCounter::IsPhaseBPolarityValid,
                       &EncoderCounter::UpdatePhaseBPolarity, KRO_ERR_INVALID_ENCODER_POLARITY},
                      polarity, status);
}

void EncoderManager::SetFilter(uint32_t unit, bool filter, Status& status)
{
    SetCounterSetting(unit,
                      {&Settings::filter, &EncoderCounter::IsFilterValid, &EncoderCounter::UpdateFilter,
                       KRO_ERR_INVALID_ENCODER_FILTER},
                      filter, status);
}

void EncoderManager::SetCountingMode(uint32_t unit, KRO_ENCODER_COUNTING_MODE mode, Status& status)
{
    SetCounterSetting(unit,
                      {&Settings::countingMode, &EncoderCounter::IsCountingModeValid,
                       &EncoderCounter::UpdateCountingMode, KRO_ERR_INVALID_OPERATION},
                      mode, status);
}

void EncoderManager::SetDivideFactor(uint32_t unit, uint32_t factor, Status& status)
{
    const SyncLock guard(lock_);
    if (IsError(status) || !RequireEncoder(unit, status))
        return;

    EncoderScaler& scaler = *scalers_[unit];
    if (!scaler.IsDivideFactorValid(factor))
        return SetError(status, KRO_ERR_INVALID_ENCODER_DIVIDER);
    if (enabled_[unit] && factor != scaler.divideFactor)
        scaler.UpdateDivideFactor(factor, status);
    if (!IsError(status))
        scaler.divideFactor = factor;
}

Polarity EncoderManager::GetPhaseAPolarity(uint32_t unit, Status& status)
{
    return GetCounterSettings(unit, status).phaseAPolarity;
}

Polarity EncoderManager::GetPhaseBPolarity(uint32_t unit, Status& status)
{
    return GetCounterSettings(unit, status).phaseBPolarity;
}

bool EncoderManager::GetFilter(uint32_t unit, Status& status)
{
    return GetCounterSettings(unit, status).filter;
}

KRO_ENCODER_COUNTING_MODE EncoderManager::GetCountingMode(uint32_t unit, Status& status)
{
    return GetCounterSettings(unit, status).countingMode;
}

uint32_t EncoderManager::GetDivideFactor(uint32_t unit, Status& status)
{
    const SyncLock guard(lock_);
    return RequireEncoder(unit, status) ? scalers_[unit]->divideFactor : 1;
}

template <typename T>
void EncoderManager::SetCounterSetting(uint32_t unit, const CounterSetting<T>& setting, T value,
                                       Status& status)
{
    const SyncLock guard(lock_);
    if (IsError(status) || !RequireEncoder(unit, status))
        return;

    EncoderCounter& counter = *counter_;
    if (!(counter.*setting.isValid)(value))
        return SetError(status, setting.refusal);
    if (IsAnyUnitEnabled() && value != counter.settings.*setting.stored)
        (counter.*setting.update)(value, status);
    if (!IsError(status))
        counter.settings.*setting.stored = value;
}

Settings EncoderManager::GetCounterSettings(uint32_t unit, Status& status)
{
    const SyncLock guard(lock_);
    return RequireEncoder(unit, status) ? counter_->settings : Settings{.filter = false};
}

void EncoderManager::Disable(uint32_t unit, Status& status)
{
    if (!std::exchange(enabled_[unit], false))
        return;
    scalers_[unit]->Unconfigure(status);
    if (!IsAnyUnitEnabled())
        counter_->Unconfigure(status);
}

bool EncoderManager::RequireEncoder(uint32_t unit, Status& status) const
{
    const bool available = IsEncoderAvailable(unit);
    if (!available)
        SetError(status, KRO_ERR_NO_ENCODER);
    return available;
}

bool EncoderManager::IsAnyUnitEnabled() const
{
    return std::ranges::any_of(enabled_, std::identity());
}

} // namespace zkvora
