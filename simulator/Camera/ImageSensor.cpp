/*
 * Turns the sensor's registers, its front-end settings and the board's stored offsets into a
 * self-contained description of one exposure. Capture combines the active area, the window cut
 * from it, the brightness curve and the look-up table. Front-end writes only update gain and black
 * level, which take effect at the next capture. No pixels are produced here.
 */
#include "Camera/ImageSensor.h"

#include <algorithm>
#include <cmath>

namespace zkvora::sim {
namespace {

enum class ScanMode : uint32_t { Full = 0, Half = 1, Binning = 2, Quarter = 3 };

/// The exposure at which the chart fills the grey range without lighting or gain.
constexpr Ticks kNominalExposure = std::chrono::milliseconds(5);

uint32_t WindowOffset(const BoardMemory& board, uint32_t eepromOffset)
{
    constexpr uint32_t kUnprogrammed = 0xFFFF;
    const uint32_t word = board.ReadWord(BoardMemory::Chip::Eeprom, eepromOffset, 2);
    // An offset word of 0xFFFF counts as no offset.
    return word == kUnprogrammed ? 0 : word;
}

} // namespace

Ticks ImageSensor::ExposureStep() const
{
    return Ticks(type_ == Sensor::Sxga ? 3580 : 1560);
}

uint32_t ImageSensor::ReadConfig() const
{
    constexpr uint32_t kReadOnly = 0x200F;
    // Bits 0 to 3 and bit 13 come from the sensor type, whatever was written to them.
    return (registers_[reg::SensorConfig] & ~kReadOnly) | static_cast<uint32_t>(type_);
}

uint32_t ImageSensor::ReadFrontEnd() const
{
    constexpr uint32_t kReady = 1U << 24;
    return registers_[reg::AFEConfig] | kReady;
}

void ImageSensor::WriteFrontEnd(uint32_t word)
{
    constexpr uint32_t kGainAddress = 0x0C;
    constexpr uint32_t kBlackLevelAddress = 0x2E;
    // The register address starts at bit 12 and the data at bit 0: 0xC200 selects address 0x0C and
    // sets the gain to 512, which is unity. Other addresses are ignored.
    const uint32_t address = reg::Field(word, 12, 8);
    if (address == kGainAddress)
        gain_ = reg::Field(word, 0, 10);
    else if (address == kBlackLevelAddress)
        blackLevel_ = reg::Field(word, 0, 6);
}

Frame ImageSensor::Capture(uint64_t number, Ticks exposure, const LightingState& lighting) const
{
    const SensorArea area = Area();
    const uint32_t lut = registers_[reg::LUTControl];
    return {.number = number,
            .scene = scene_,
            .area = area,
            .window = WindowOn(area),
            .tone = Tone(exposure, lighting),
            .lut = {.binarize = reg::Field(lut, 0, 1) != 0,
                    .invert = reg::Field(lut, 4, 1) != 0,
                    .lower = registers_[reg::BinarizationLowerLimit],
                    .upper = registers_[reg::BinarizationUpperLimit]}};
}

SensorArea ImageSensor::Area() const
{
    const uint32_t width = type_ == Sensor::Sxga ? 1280 : 640;
    const uint32_t height = type_ == Sensor::Sxga ? 1024 : 480;
    // Modes 4 to 7 fit the three-bit field too and give the full area. Height stays that of the
    // sensor in every mode; only the delivered lines shrink.
    switch (static_cast<ScanMode>(reg::Field(registers_[reg::SensorConfig], 16, 3))) {
    case ScanMode::Half:
        return {.width = width, .height = height, .lines = height / 2};
    case ScanMode::Quarter:
        return {.width = width, .height = height, .lines = height / 4};
    case ScanMode::Binning:
        return {.width = width, .height = height, .lines = height / 2, .binned = true};
    default:
        return {.width = width, .height = height, .lines = height};
    }
}

Window ImageSensor::WindowOn(const SensorArea& area) const
{
    constexpr int64_t kWordBytes = 8;
    // Bits per pixel are rounded up to whole bytes, so 10 bits take 2 bytes, and a field of 0
    // still gives 1 so that the division below is valid.
    const uint32_t bytesPerPixel =
        std::max((reg::Field(registers_[reg::CameraGeneralConfig], 16, 8) + 7) / 8, 1U);
    const int64_t leftFilter = reg::Field(registers_[reg::HorizontalFilter], 12, 4);
    const int64_t rightFilter = reg::Field(registers_[reg::HorizontalFilter], 8, 4);
    // Filters trim bytes from 8-byte words. A delay of 2, a duration of 80 and filters of 4 and 4
    // give a first byte of 20 and 632 bytes per line.
    const int64_t firstByte = kWordBytes * registers_[reg::HorizontalDelay] + leftFilter;
    const int64_t lineBytes = kWordBytes * registers_[reg::HorizontalDuration] - leftFilter - rightFilter;

    uint32_t blankLines = WindowOffset(board_, BoardMemory::kVerticalOffset);
    // The offset is stored in sensor lines, and binning delivers one line for two of them: 9
    // becomes 4.
    if (area.binned && blankLines > 0)
        blankLines = (blankLines - 1) / 2;

    // Subtracting the stored offsets can make left or top negative; the signed fields keep that,
    // and the frame writer fills such places with 0.
    Window window{.left = firstByte / bytesPerPixel - WindowOffset(board_, BoardMemory::kHorizontalOffset),
                  .top = int64_t{registers_[reg::VerticalDelay]} - blankLines,
                  .bytesPerPixel = bytesPerPixel,
                  .lineBytes = static_cast<uint64_t>(std::max<int64_t>(lineBytes, 0))};
    // At least 1, because the DMA size is divided by it below: 307200 bytes with a stride of 640
    // hold 480 lines.
    window.stride = std::max<uint64_t>(window.lineBytes + registers_[reg::InterLineSize], 1);
    // The engine never writes beyond the size that it was given.
    window.lines = static_cast<uint32_t>(
        std::min<uint64_t>(registers_[reg::VerticalDuration], registers_[reg::DMASize] / window.stride));
    return window;
}

ToneCurve ImageSensor::Tone(Ticks exposure, const LightingState& lighting) const
{
    constexpr double kCodesPerDoubling = 128;
    constexpr double kLevelAsBrightAsTheRoom = 48;
    // The three factors multiply. An exposure of 10 ms, a gain code of 640 and armed lighting at
    // level 48 each double the brightness, which gives a gain of 8.
    const double time = static_cast<double>(exposure.count()) / static_cast<double>(kNominalExposure.count());
    const double amplification = std::exp2((static_cast<double>(gain_) - kUnityGain) / kCodesPerDoubling);
    const double light = 1 + (lighting.armed ? lighting.level / kLevelAsBrightAsTheRoom : 0);
    return {.gain = time * amplification * light, .blackLevel = static_cast<double>(blackLevel_)};
}

} // namespace zkvora::sim
