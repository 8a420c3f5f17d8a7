#pragma once

#include "Shared/Status.h"
#include "Shared/TriggerTypes.h"

#include <zkvora/signals.h>

namespace zkvora {

class EncoderManager;

/// The position counter of a board's quadrature encoder, with the settings that all units share. The board's
/// EncoderManager owns it and its lock guards it.
class EncoderCounter {
public:
    struct Settings {
        Polarity phaseAPolarity = Polarity::ActiveHigh;
        Polarity phaseBPolarity = Polarity::ActiveHigh;
        bool filter = true;
        KRO_ENCODER_COUNTING_MODE countingMode = KRO_ENCODER_COUNTING_DEFAULT;
    };

    explicit EncoderCounter(EncoderManager& manager) : manager_(manager) {}
    virtual ~EncoderCounter() = default;

    virtual uint64_t GetPosition(Status& status) = 0;

    virtual bool IsPhaseAPolarityValid(Polarity) const { return true; }
    virtual bool IsPhaseBPolarityValid(Polarity) const { return true; }
    virtual bool IsFilterValid(bool) const { return true; }
    virtual bool IsCountingModeValid(KRO_ENCODER_COUNTING_MODE) const { return true; }
    virtual bool IsGetPositionSupported() const { return true; }

    virtual void Configure(Status& status) = 0;
    virtual void Unconfigure(Status& status) = 0;
    virtual void ResetPosition(Status& status) = 0;

    /// Change a setting of a configured counter; by default by configuring it anew.
    virtual void UpdatePhaseAPolarity(Polarity polarity, Status& status);
    virtual void UpdatePhaseBPolarity(Polarity polarity, Status& status);
    virtual void UpdateFilter(bool filter, Status& status);
    virtual void UpdateCountingMode(KRO_ENCODER_COUNTING_MODE mode, Status& status);

    Settings settings;

protected:
    EncoderManager& manager_;
};

/// The third generation's counter, which takes each setting while it counts.
class EncoderCounterThirdGen : public EncoderCounter {
public:
    using EncoderCounter::EncoderCounter;

    uint64_t GetPosition(Status& status) override;
    void Configure(Status& status) override;
    void Unconfigure(Status&) override {}
    void ResetPosition(Status& status) override;
    void UpdatePhaseAPolarity(Polarity polarity, Status& status) override;
    void UpdatePhaseBPolarity(Polarity polarity, Status& status) override;
    void UpdateFilter(bool filter, Status& status) override;
    void UpdateCountingMode(KRO_ENCODER_COUNTING_MODE mode, Status& status) override;
};

/// Divides the encoder's counts for one acquisition unit. The board's EncoderManager owns and guards it.
class EncoderScaler {
public:
    EncoderScaler(EncoderManager& manager, uint32_t unit) : manager_(manager), unit_(unit) {}
    virtual ~EncoderScaler() = default;

    uint32_t GetAcqUnitNumber() const { return unit_; }

    virtual bool IsDivideFactorValid(uint32_t factor) const { return factor != 0; }
    virtual void Configure(Status& status) = 0;
    virtual void Unconfigure(Status& status) = 0;
    virtual void ResetScaleCycle(Status& status) = 0;
    virtual void UpdateDivideFactor(uint32_t factor, Status& status);

    uint32_t divideFactor = 1;

protected:
    EncoderManager& manager_;
    const uint32_t unit_;
};

class EncoderScalerThirdGen : public EncoderScaler {
public:
    using EncoderScaler::EncoderScaler;

    void Configure(Status& status) override;
    void Unconfigure(Status&) override {}
    void ResetScaleCycle(Status& status) override;
    void UpdateDivideFactor(uint32_t factor, Status& status) override;
};

} // namespace zkvora
