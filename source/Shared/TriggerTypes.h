#pragma once

#include <array>
#include <cstdint>

namespace zkvora {

/// The kind of a trigger line, and of a destination in the trigger map.
enum class TriggerPinType : uint32_t {
    External = 0,
    KOLB = 1,
    CameraControl = 2,
    IsolatedInput = 3,
    IsolatedOutput = 4,
    Internal = 5,
    Software = 6,
};

/// The most lines of each kind that the hardware generation can watch; a board may have fewer.
inline constexpr uint32_t kMaxExternalLines = 9;
inline constexpr uint32_t kMaxKOLBLines = 8;
inline constexpr uint32_t kMaxIsolatedLines = 3;
inline constexpr uint32_t kCameraControlLines = 4;

enum class Polarity : uint32_t {
    ActiveLow = 0,
    ActiveHigh = 1,
};

/// What an acquisition trigger starts or ends.
enum class TriggerAction : uint32_t {
    None = 0,
    StartOfAcquisition = 1,
    BufferList = 2,
    Buffer = 3,
    EndOfAcquisition = 4,
};

/// The kind of signal that the trigger map routes to a destination.
enum class ThirdGenTriggerSourceType : uint32_t {
    Timing = 0, ///< the numbers are those of ThirdGenTimingSignals
    UserCounter = 1,
    PatternGenerator = 2,
    AuxiliaryA = 3,
    AuxiliaryB = 4,
    External = 5,
    KOLB = 6,
    IsolatedInput = 7,
    AuxiliaryC = 8,
    ScaledEncoder = 9,
    CameraControl = 10, ///< an output only: the trigger map refuses it as a source
};

/// Source numbers of ThirdGenTriggerSourceType::Timing.
namespace ThirdGenTimingSignals {
inline constexpr uint32_t Low = 0;
inline constexpr uint32_t High = 1;
inline constexpr uint32_t FrameValid = 4;
inline constexpr uint32_t LineValid = 5;
inline constexpr uint32_t AcquisitionInProgress = 7;
inline constexpr uint32_t FrameInProgress = 9;
inline constexpr uint32_t LightingStrobe = 11;
} // namespace ThirdGenTimingSignals

/// Destination numbers of TriggerPinType::Internal.
namespace ThirdGenSpecialOuts {
inline constexpr uint32_t StartAcqTrigger = 0;
inline constexpr uint32_t BufferAndBufListTrigger = 1;
inline constexpr uint32_t StopAcqTrigger = 2;
inline constexpr uint32_t ItemPresence = 3;
inline constexpr uint32_t StartPG = 4;
inline constexpr std::array<uint32_t, 6> CounterGate_x = {5, 6, 7, 8, 9, 10};
inline constexpr uint32_t TriggerDelayCounterGate = 11;
inline constexpr uint32_t LightingStrobe5V = 12;
inline constexpr uint32_t LightingStrobe24V = 13;
inline constexpr uint32_t None = 14;
} // namespace ThirdGenSpecialOuts

} // namespace zkvora
