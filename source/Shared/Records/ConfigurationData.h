#pragma once

#include "Platform/MemBlock.h"
#include "Shared/Layout.h"
#include "Shared/Records/MorvaleConfigurationData.h"
#include "Shared/Records/PhysMemBlock.h"

#include <array>
#include <cstdint>

namespace zkvora {

/// How the board is set up for an acquisition. The user half fills it.
///
/// The reserved fields belong to earlier hardware generations and hold the others in their places.
struct ConfigurationData {
    static constexpr uint32_t kLutNormal = 0;
    static constexpr uint32_t kLutInverse = 1;
    static constexpr uint32_t kLutBinary = 4;
    static constexpr uint32_t kLutInverseBinary = 5;

    uint32_t reservedFirstWord = 0;
    std::array<tMemBlockReferenceTemplate<uint8_t>, 2> reservedBlocks;
    std::array<uint32_t, 12> reservedWords{};
    bool reservedFlag = false;
    std::array<uint32_t, 2> reservedWordPair{};
    std::array<bool, 6> reservedFlags{};
    uint32_t reservedWord = 0;
    std::array<bool, 2> reservedFlagPair{};
    uint32_t reservedLastWord = 1;

    uint32_t lvalHighTrue = 1;
    uint32_t fvalHighTrue = 1;
    uint32_t dvalHighTrue = 1;
    uint32_t trigGenRearmSourceKind = 0;
    uint32_t trigGenRearmSource = 0;
    uint32_t asmGateSourceKind = 0; ///< 0 or 1
    uint32_t asmGateSourceNumber = 2;
    PhysMemBlock transferCountBlock{}; ///< see Shared/TransferCount.h; all zero when the caller has none
    uint32_t lutType = kLutNormal;
    uint32_t binThresholdHigh = 0;
    uint32_t binThresholdLow = 0;
    uint32_t dataPathWidth = 8; ///< 64 on the third generation; the kernel half does not read it
    MorvaleConfigurationData morvale;
};

ZKVORA_ASSERT_OFFSET(ConfigurationData, lvalHighTrue, 0x5C);
ZKVORA_ASSERT_OFFSET(ConfigurationData, transferCountBlock, 0x78);
ZKVORA_ASSERT_OFFSET(ConfigurationData, lutType, 0x88);
ZKVORA_ASSERT_OFFSET(ConfigurationData, morvale, 152);

} // namespace zkvora
