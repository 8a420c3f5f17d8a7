#pragma once

#include "Shared/Layout.h"
#include "Shared/TriggerTypes.h"

#include <cstdint>

namespace zkvora {

enum class EncoderOperation : uint32_t {
    ConfigureCounter = 0, // both polarities, filter, countingMode
    ConfigureScaler = 1,  // acqUnit, divideFactor
    UpdatePhaseAPolarity = 2,
    UpdatePhaseBPolarity = 3,
    UpdateFilter = 4,
    UpdateDivideFactor = 5, // acqUnit, divideFactor
    UpdateCountingMode = 6,
    ResetPosition = 7,
    ResetScaleCycle = 8, // acqUnit
    GetPosition = 9,
};

// One command to the quadrature encoder. The sender fills only the fields that its operation needs.
struct ThirdGenEncoderControlInfo {
    EncoderOperation operation = EncoderOperation::ConfigureCounter;
    Polarity phaseAPolarity = Polarity::ActiveHigh;
    Polarity phaseBPolarity = Polarity::ActiveHigh;
    bool filter = false;
    uint32_t divideFactor = 0;
    uint32_t countingMode = 0;
    uint32_t acqUnit = 0;
    uint64_t position = 0; // the answer to GetPosition
};

ZKVORA_ASSERT_OFFSET(ThirdGenEncoderControlInfo, acqUnit, 24);
ZKVORA_ASSERT_OFFSET(ThirdGenEncoderControlInfo, position, 32);

} // namespace zkvora
