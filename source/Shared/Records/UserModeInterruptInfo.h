#pragma once

#include "Shared/AcqUnitLimit.h"
#include "Shared/BufferNumber.h"
#include "Shared/Layout.h"
#include "Shared/Status.h"
#include "Shared/TriggerTypes.h"

#include <array>
#include <cstdint>

namespace zkvora {

/// Why an acquisition broke off, most important first.
enum class AcquisitionError : uint32_t {
    NoVideo,
    FifoOverflow,
    BoardFault,
    ClockLost,
    LightingShortCircuit,
    Lighting,
    CameraPower,
    Count
};

/// The interrupt events of one device since the user half last fetched them. A default-constructed record
/// is a cleared one.
struct UserModeInterruptInfo {
    struct AcqUnitData {
        bool acquiredChanged = false;
        bool transferredChanged = false;
        bool acquisitionEngineStopped = false;
        bool transferEngineStopped = false;
        bool frameStart = false;
        bool primaryEngineStopped = false; ///< the engine whose stop ends the acquisition
        BufferNumber acquiredNumber;
        BufferNumber transferredNumber;
        std::array<bool, static_cast<size_t>(AcquisitionError::Count)> errors{};

        void Clear() { *this = {}; }
    };

    template <size_t LineCount>
    struct LineGroup {
        uint32_t state = 0; ///< bit n is the level of line n
        std::array<uint32_t, LineCount> edges{};
        std::array<bool, LineCount> storm{}; ///< so many edges that the line's interrupt was switched off
    };

    /// What the record says about one trigger line.
    struct Line {
        bool groupChanged = false;
        bool high = false;
        uint32_t edges = 0;
        bool storm = false;
    };

    bool kolbChanged = false;
    bool extTrigChanged = false;
    bool isoInChanged = false;
    bool isoOutChanged = false;
    std::array<AcqUnitData, kMaxAcqUnits> acqUnit;
    LineGroup<kMaxKOLBLines> kolb;
    LineGroup<kMaxExternalLines> extTrig;
    LineGroup<kMaxIsolatedLines> isoIn;
    LineGroup<kMaxIsolatedLines> isoOut;

    /// A line that does not exist, or cannot interrupt, reads as unchanged.
    Line GetLine(TriggerPinType type, uint32_t line) const;

    /// The status code of the unit's most important acquisition error; 0 when it has none.
    Status GetHighestPriorityAcquisitionError(uint32_t unit) const;
};

ZKVORA_ASSERT_OFFSET(UserModeInterruptInfo::AcqUnitData, acquiredNumber, 8);
ZKVORA_ASSERT_OFFSET(UserModeInterruptInfo::AcqUnitData, errors, 16);
ZKVORA_ASSERT_OFFSET(UserModeInterruptInfo, kolb, 0x34);
ZKVORA_ASSERT_OFFSET(UserModeInterruptInfo, extTrig, 0x60);
ZKVORA_ASSERT_OFFSET(UserModeInterruptInfo, isoIn, 0x94);
ZKVORA_ASSERT_OFFSET(UserModeInterruptInfo, isoOut, 0xA8);
ZKVORA_ASSERT_SIZE(UserModeInterruptInfo, 188);

} // namespace zkvora
