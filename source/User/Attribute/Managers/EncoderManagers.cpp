#include "User/Attribute/Managers/EncoderManagers.h"

#include "User/Board/Encoder/EncoderManager.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"

namespace zkvora::AttributeManagers {
namespace {

EncoderManager& EncoderOf(const VORAAcqUnit& unit)
{
    return unit.GetBoard().GetEncoderManager();
}

} // namespace

void EncoderEnable::Set(Bool32 value, bool, Status& status)
{
    if (value)
        EncoderOf(Unit()).ConfigureEncoder(Unit().GetNumber(), status);
    else
        EncoderOf(Unit()).UnconfigureEncoder(Unit().GetNumber(), status);
}

Bool32 EncoderEnable::Get(bool, Status& status) const
{
    return EncoderOf(Unit()).GetEncoderEnable(Unit().GetNumber(), status);
}

void EncoderPolarity::Set(uint32_t value, bool, Status& status)
{
    const auto set =
        phase_ == Phase::A ? &EncoderManager::SetPhaseAPolarity : &EncoderManager::SetPhaseBPolarity;
    (EncoderOf(Unit()).*set)(Unit().GetNumber(),
                             value == KRO_ENCODER_ACTIVE_HIGH ? Polarity::ActiveHigh : Polarity::ActiveLow,
                             status);
}

uint32_t EncoderPolarity::Get(bool, Status& status) const
{
    const auto get =
        phase_ == Phase::A ? &EncoderManager::GetPhaseAPolarity : &EncoderManager::GetPhaseBPolarity;
    return (EncoderOf(Unit()).*get)(Unit().GetNumber(), status) == Polarity::ActiveHigh
               ? KRO_ENCODER_ACTIVE_HIGH
               : KRO_ENCODER_ACTIVE_LOW;
}

void EncoderFilter::Set(Bool32 value, bool, Status& status)
{
    EncoderOf(Unit()).SetFilter(Unit().GetNumber(), value, status);
}

Bool32 EncoderFilter::Get(bool, Status& status) const
{
    return EncoderOf(Unit()).GetFilter(Unit().GetNumber(), status);
}

void EncoderDivideFactor::Set(uint32_t value, bool, Status& status)
{
    EncoderOf(Unit()).SetDivideFactor(Unit().GetNumber(), value, status);
}

uint32_t EncoderDivideFactor::Get(bool, Status& status) const
{
    return EncoderOf(Unit()).GetDivideFactor(Unit().GetNumber(), status);
}

void EncoderCountingMode::Set(uint32_t value, bool, Status& status)
{
    EncoderOf(Unit()).SetCountingMode(Unit().GetNumber(), static_cast<KRO_ENCODER_COUNTING_MODE>(value),
                                      status);
}

uint32_t EncoderCountingMode::Get(bool, Status& status) const
{
    return EncoderOf(Unit()).GetCountingMode(Unit().GetNumber(), status);
}

uint64_t EncoderPosition::Get(bool, Status& status) const
{
    EncoderOf(Unit()).ConfigureEncoder(Unit().GetNumber(), status);
    return EncoderOf(Unit()).GetPosition(Unit().GetNumber(), status);
}

} // namespace zkvora::AttributeManagers
