#pragma once

#include <zkvora/attributes.h>

#include <array>
#include <cstddef>
#include <cstdint>

// The attribute values that the words of an interface section stand for, shared by its reader and writer,
// where the public header has no complete set of names for them.

namespace zkvora {

namespace LutCode {
enum : uint32_t {
    kNormal = KRO_LUT_NORMAL,
    kInverse = KRO_LUT_INVERSE,
    kLog = 2,
    kInverseLog = 3,
    kBinary = KRO_LUT_BINARY,
    kInverseBinary = KRO_LUT_INVERSE_BINARY,
    kUser = KRO_LUT_USER,
};
}

namespace BitMappingCode {
enum : uint32_t { kStandard, kTenTapAlt1, kPoCLLite };
}

/// The values 0 to 3 lock to the composite sync of that channel.
namespace LockSelectCode {
enum : uint32_t {
    kNumChannels = 4,
    kStandard = 0xFFFFFFFF,
    kExternalCSync = 0xFFFFFFFE,
    kExternal = 0xFFFFFFFD,
    kExternalHV = 0xFFFFFFFC,
    kExternalHVHLockOnly = 0xFFFFFFFB,
};
}

namespace PixelClockCode {
enum : uint32_t { kOnboard, kExternal, kInternal1X, kInternal2X };
}

namespace ParityCode {
enum : uint32_t { kNone = 0, kOdd = 1, kEven = 3 };
}

namespace BayerCode {
enum : uint32_t { kGB, kGR, kBG, kRG, kNone = 0xFFFFFFFF };
}

namespace TestImageCode {
enum : uint32_t { kNone, kHorizontal, kHorizontalXor, kVertical, kVerticalXor, kIndexedBar, kRamp2D };
}

namespace XExtractorCode {
enum : uint32_t { kLeft = 0, kLineEnds = 1, kRight = 4 };
}

namespace YExtractorCode {
enum : uint32_t { kTop, kColumnEnds };
}

/// The bits of "DataFPGAControl". Time multiplexing and the medium configuration exclude each other, so the
/// two together mean something else.
namespace DataFPGAControl {
enum : uint32_t {
    kDataConfiguration = 0x03,
    kTimeMultiplex = 0x04,
    kMediumConfiguration = 0x08,
    kIgnoreDval = kTimeMultiplex | kMediumConfiguration,
    kDvalLowTrue = 0x20,
};
}

/// A number as a file states it, and the attribute value for it.
struct NumberCode {
    uint32_t number;
    uint32_t code;
};

/// The codes are divisors of 115200; where two rates share one, the first is written.
inline constexpr auto kBaudRates = std::to_array<NumberCode>({{300, 384},
                                                              {600, 192},
                                                              {1200, 96},
                                                              {1800, 64},
                                                              {2000, 58},
                                                              {2400, 48},
                                                              {3600, 32},
                                                              {4800, 24},
                                                              {7200, 16},
                                                              {9600, 12},
                                                              {19200, 6},
                                                              {38400, 3},
                                                              {56000, 2},
                                                              {57600, 2},
                                                              {115200, 1},
                                                              {230400, 230400},
                                                              {460800, 460800},
                                                              {921600, 921600}});
inline constexpr auto kDataBits = std::to_array<NumberCode>({{5, 0}, {6, 1}, {7, 2}, {8, 3}});
inline constexpr auto kVcoDividers = std::to_array<NumberCode>({{2, 0}, {4, 1}, {8, 2}, {16, 3}});

/// A tap's first data lane while none has been chosen.
inline constexpr uint32_t kNoDataLane = 0xFFFFFFFF;
inline constexpr uint32_t kNumDataLanes = 8;

constexpr bool IsLegalNumSimultaneousTaps(size_t numTaps)
{
    return numTaps == 2 || numTaps == 4 || numTaps == 8;
}

/// The data lines that "LUTTransform" lists; the others repeat them.
inline constexpr uint32_t kLutTransformLength = 16;

} // namespace zkvora
