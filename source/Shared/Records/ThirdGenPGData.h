#pragma once

#include "Platform/MemBlock.h"
#include "Shared/Layout.h"
#include "Shared/TriggerTypes.h"

#include <array>
#include <cstdint>

namespace zkvora {

/// One step of a pattern.
struct ThirdGenPGEntry {
    uint32_t changedOutputs = 0;
    uint32_t duration = 0;
};

/// The programme of an acquisition unit's pattern generator and the sources of its camera-control lines.
/// The caller keeps the record between calls, because it carries the lines' owner tokens.
struct ThirdGenPGData {
    struct ControlLine {
        ThirdGenTriggerSourceType sourceType = ThirdGenTriggerSourceType::Timing;
        uint32_t sourceNumber = 0;
        uint32_t ownerToken = 0; ///< written by the kernel half; 0 while this record does not drive the line
    };

    bool repeat = false;
    uint32_t staticState = 0; ///< the outputs at rest, and at the start of the pattern
    tMemBlockReferenceTemplate<ThirdGenPGEntry> entries;
    /// Timing signal 0 stands for a start by software.
    ThirdGenTriggerSourceType startSourceType = ThirdGenTriggerSourceType::Timing;
    uint32_t startSourceNumber = 0;
    Polarity startPolarity = Polarity::ActiveHigh;
    std::array<ControlLine, kCameraControlLines> controlLines;
    uint32_t lineDivideDownFactor = 0;
};

ZKVORA_ASSERT_SIZE(ThirdGenPGEntry, 8);
ZKVORA_ASSERT_OFFSET(ThirdGenPGData, entries, 0x08);
ZKVORA_ASSERT_OFFSET(ThirdGenPGData, controlLines, 0x18);
ZKVORA_ASSERT_OFFSET(ThirdGenPGData, lineDivideDownFactor, 0x48);

} // namespace zkvora
