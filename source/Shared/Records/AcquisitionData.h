#pragma once

#include "Platform/MemBlock.h"
#include "Shared/Layout.h"
#include "Shared/Records/TapGeometry.h"

#include <array>
#include <cstdint>

namespace zkvora {

struct TriggerConfiguration;

/// How an acquisition is run. The user half fills it and owns its memory block.
///
/// The reserved fields belong to earlier hardware generations and hold the others in their places.
struct AcquisitionData {
    struct ReservedArea {
        Rect rect;
        std::array<uint32_t, 2> words{};
    };

    tMemBlockReferenceTemplate<TriggerConfiguration> triggerConfigs; ///< one per trigger, in list order
    TapGeometry tapGeometry;
    bool vhaMode = false; ///< variable-height acquisition
    uint32_t reservedAfterVhaMode = 0;
    bool vhaOptimization = false;
    std::array<bool, 2> reservedVhaFlags{};
    std::array<uint32_t, 4> reservedVhaWords{};
    bool synchronous = false;
    bool linescan = false;
    std::array<bool, 2> reservedLinescanFlags{};
    bool fastRearm = false;
    std::array<bool, 4> reservedRearmFlags{};
    uint32_t rowBytes = 0; ///< the pitch of a line in memory
    uint32_t startField = 1;
    uint32_t acquireFieldMode = 1;
    uint32_t frameWaitMsec = 0; ///< bounds a stop and an extraction
    bool reservedWaitFlag = false;
    uint32_t reservedWaitWord = 0;
    bool triggerConfigsFailed = false;

    uint32_t numCameraTaps = 1;
    uint32_t numCameraXZones = 1;
    uint32_t numCameraTapsPerXZone = 1;
    uint32_t numCameraYZones = 1;
    uint32_t numCameraTapsPerYZone = 1;
    bool needYChip = false;
    bool needZChip = false;
    uint32_t testImageFrameBlanking = 0;
    uint32_t testImageLineBlanking = 0;
    uint32_t testImageType = 0;       ///< 0 for none, else 1 to 6
    uint32_t xZonePixelExtractor = 0; ///< 0 to 4
    uint32_t yZonePixelExtractor = 0; ///< 0 or 1
    uint32_t numTimeSlots = 1;
    uint32_t dvalMode = 0;
    uint32_t bitsPerComponent = 8;
    uint32_t numComponents = 1;
    uint32_t phantomComponents = 0;
    bool disableTransferStatus = false;
    uint32_t transferCountSize = 8;
    uint32_t bitMapping = 0;

    bool fieldUserOnlyOverride = false;
    std::array<bool, 2> reservedFieldFlags{};
    std::array<uint32_t, 2> reservedFieldWords{};
    std::array<ReservedArea, 4> reservedAreas;
};

ZKVORA_ASSERT_OFFSET(AcquisitionData, tapGeometry, 0x004);
ZKVORA_ASSERT_OFFSET(AcquisitionData, vhaMode, 0x3E4);
ZKVORA_ASSERT_OFFSET(AcquisitionData, linescan, 0x401);
ZKVORA_ASSERT_OFFSET(AcquisitionData, fastRearm, 0x404);
ZKVORA_ASSERT_OFFSET(AcquisitionData, rowBytes, 0x40C);
ZKVORA_ASSERT_OFFSET(AcquisitionData, frameWaitMsec, 0x418);
ZKVORA_ASSERT_OFFSET(AcquisitionData, numCameraTaps, 0x428);
ZKVORA_ASSERT_OFFSET(AcquisitionData, needYChip, 0x43C);
ZKVORA_ASSERT_OFFSET(AcquisitionData, testImageType, 0x448);
ZKVORA_ASSERT_OFFSET(AcquisitionData, disableTransferStatus, 0x468);
ZKVORA_ASSERT_OFFSET(AcquisitionData, bitMapping, 0x470);

} // namespace zkvora
