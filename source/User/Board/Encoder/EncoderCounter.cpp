#include "User/Board/Encoder/EncoderCounter.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Records/ThirdGenEncoderControlInfo.h"
#include "User/Board/Encoder/EncoderManager.h"

#include <utility>

namespace zkvora {
namespace {

/// Changes a setting of a counter or scaler that can take it only by being configured anew.
template <typename Device, typename T>
void Reconfigure(Device& device, T& setting, T value, Status& status)
{
    if (IsError(status))
        return;
    device.Unconfigure(status);
    const T previous = std::exchange(setting, value);
    device.Configure(status);
    if (IsError(status)) {
        setting = previous;
        Status dropped = 0;
        device.Configure(dropped);
    }
}

ThirdGenEncoderControlInfo Send(const EncoderManager& manager, ThirdGenEncoderControlInfo command,
                                Status& status)
{
    Kernel::ThirdGenEncoderControl(manager.GetDeviceHandle(), command, status);
    return command;
}

} // namespace

void EncoderCounter::UpdatePhaseAPolarity(Polarity polarity, Status& status)
{
    Reconfigure(*this, settings.phaseAPolarity, polarity, status);
}

void EncoderCounter::UpdatePhaseBPolarity(Polarity polarity, Status& status)
{
    Reconfigure(*this, settings.phaseBPolarity, polarity, status);
}

void EncoderCounter::UpdateFilter(bool filter, Status& status)
{
    Reconfigure(*this, settings.filter, filter, status);
}

void EncoderCounter::UpdateCountingMode(KRO_ENCODER_COUNTING_MODE mode, Status& status)
{
    Reconfigure(*this, settings.countingMode, mode, status);
}

void EncoderScaler::UpdateDivideFactor(uint32_t factor, Status& status)
{
    Reconfigure(*this, divideFactor, factor, status);
}

uint64_t EncoderCounterThirdGen::GetPosition(Status& status)
{
    return Send(manager_, {.operation = EncoderOperation::GetPosition}, status).position;
}

void EncoderCounterThirdGen::Configure(Status& status)
{
    Send(manager_,
         {.operation = EncoderOperation::ConfigureCounter,
          .phaseAPolarity = settings.phaseAPolarity,
          .phaseBPolarity = settings.phaseBPolarity,
          .filter = settings.filter,
          .countingMode = settings.countingMode},
         status);
}

void EncoderCounterThirdGen::ResetPosition(Status& status)
{
    Send(manager_, {.operation = EncoderOperation::ResetPosition}, status);
}

void EncoderCounterThirdGen::UpdatePhaseAPolarity(Polarity polarity, Status& status)
{
    Send(manager_, {.operation = EncoderOperation::UpdatePhaseAPolarity, .phaseAPolarity = polarity}, status);
}

void EncoderCounterThirdGen::UpdatePhaseBPolarity(Polarity polarity, Status& status)
{
    Send(manager_, {.operation = EncoderOperation::UpdatePhaseBPolarity, .phaseBPolarity = polarity}, status);
}

void EncoderCounterThirdGen::UpdateFilter(bool filter, Status& status)
{
    Send(manager_, {.operation = EncoderOperation::UpdateFilter, .filter = filter}, status);
}

void EncoderCounterThirdGen::UpdateCountingMode(KRO_ENCODER_COUNTING_MODE mode, Status& status)
{
    Send(manager_, {.operation = EncoderOperation::UpdateCountingMode, .countingMode = mode}, status);
}

void EncoderScalerThirdGen::Configure(Status& status)
{
    Send(manager_,
         {.operation = EncoderOperation::ConfigureScaler, .divideFactor = divideFactor, .acqUnit = unit_},
         status);
}

void EncoderScalerThirdGen::ResetScaleCycle(Status& status)
{
    Send(manager_, {.operation = EncoderOperation::ResetScaleCycle, .acqUnit = unit_}, status);
}

void EncoderScalerThirdGen::UpdateDivideFactor(uint32_t factor, Status& status)
{
    Send(manager_,
         {.operation = EncoderOperation::UpdateDivideFactor, .divideFactor = factor, .acqUnit = unit_},
         status);
}

} // namespace zkvora
