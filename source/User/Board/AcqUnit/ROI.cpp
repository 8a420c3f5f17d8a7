/*
 * Translates a rectangle in pixels into the line and word counts that the FPGA takes, and sends
 * them to the kernel. Validate must come before ConfigureBoard: it stores the rectangle in
 * window_, from which ConfigureBoard computes the counts again. The smart camera's variant only
 * shifts the rectangle by its sensor offsets and hands it to the base class, so window_ then holds
 * the shifted rectangle. Evaluate stands apart and changes no state.
 */
#include "User/Board/AcqUnit/ROI.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Eeprom.h"
#include "User/Board/VORAAcqUnit.h"

#include <algorithm>

namespace zkvora {
namespace {

constexpr uint32_t kWordBytes = 8;
constexpr uint32_t kWindowRegisterLimit = 0xFFFFFF;

/// A rectangle as the FPGA counts it: whole lines and words, less some bytes of the first and the last word.
/// Counted in 64 bits, so that no rectangle can wrap round into registers that it does not fit.
struct HardwareWindow {
    uint64_t verticalDelay;
    uint64_t verticalDuration;
    uint64_t horizontalDelay;
    uint64_t horizontalDuration;
    uint64_t leftFilter;
    uint64_t rightFilter;

    // The comparison is strict, so 0xFFFFFE is the largest count accepted. The filters need no
    // test, being remainders below 8.
    bool FitsRegisters() const
    {
        return std::max({verticalDelay, verticalDuration, horizontalDelay, horizontalDuration}) <
               kWindowRegisterLimit;
    }
};

// Zero is refused here because callers multiply or divide by the result; they still get the zero
// and must look at the status.
uint32_t ReadBytesPerPixel(const VORAAcqUnit& unit, Status& status)
{
    const auto bytesPerPixel = unit.GetAttributeValue<uint32_t>(KRO_ATTR_BYTESPERPIXEL, status);
    if (bytesPerPixel == 0)
        SetError(status, KRO_ERR_INVALID_ROI);
    return bytesPerPixel;
}

// With left 5, width 10 and 2 bytes per pixel, the bytes run from 10 to 29. That is a delay of 1
// word and a duration of 3 words, less 2 bytes on the left and 2 on the right: 24 - 4 = 20 bytes.
HardwareWindow ComputeWindow(const VORAAcqUnit& unit, const Rect& rect, Status& status)
{
    const uint32_t bytesPerPixel = ReadBytesPerPixel(unit, status);
    // With interleaved zones the duration counts the lines of all zones, so 2 zones and a height
    // of 100 give 200; the delay is not multiplied.
    const uint32_t zones = unit.GetOptionalAttributeValue<uint32_t>(KRO_ATTR_INTERLEAVE_Y_ZONES) != 0
                               ? unit.GetOptionalAttributeValue<uint32_t>(KRO_ATTR_NUM_CAMERA_Y_ZONES)
                               : 1;
    const uint64_t firstByte = uint64_t{rect.left} * bytesPerPixel;
    const uint64_t lastByte = firstByte + uint64_t{rect.width} * bytesPerPixel - 1;
    return {.verticalDelay = rect.top,
            .verticalDuration = uint64_t{rect.height} * zones,
            .horizontalDelay = firstByte / kWordBytes,
            .horizontalDuration = lastByte / kWordBytes - firstByte / kWordBytes + 1,
            .leftFilter = firstByte % kWordBytes,
            .rightFilter = kWordBytes - 1 - lastByte % kWordBytes};
}

// A word that was never programmed counts as no shift, instead of a huge one.
uint16_t ReadSensorOffset(EepromOffset word)
{
    const uint16_t offset = ReadEeprom16(word);
    return offset == kUnprogrammedEepromWord ? 0 : offset;
}

/// An exact half rounds down.
uint32_t RoundToNearest(uint32_t value, uint32_t step)
{
    const uint32_t rest = value % step;
    return rest <= step / 2 ? value - rest : value - rest + step;
}

} // namespace

void ThirdGenBasedROI::Validate(const Rect& rect, Status& status)
{
    if (IsError(status))
        return;
    if (!ComputeWindow(unit_, rect, status).FitsRegisters())
        SetError(status, KRO_ERR_INVALID_ROI);
    // A rectangle that is refused leaves the previous window in place.
    if (!IsError(status))
        window_.Assign(rect);
}

void ThirdGenBasedROI::ConfigureBoard(VORADeviceHandle device, Status& status)
{
    if (IsError(status))
        return;
    // The window passed Validate, so each of its counts fits the 32 bits of its argument.
    const HardwareWindow window = ComputeWindow(unit_, window_, status);
    Kernel::ConfigureThirdGenBasedROI(
        device, unit_.GetNumber(), window.verticalDelay, window.verticalDuration, window.horizontalDelay,
        window.horizontalDuration, window.leftFilter, window.rightFilter, status);
}

Rect ThirdGenBasedROI::Evaluate(const Rect& rect) const
{
    const auto minimumBytes = unit_.GetOptionalAttributeValue<uint32_t>(KRO_ATTR_MIN_COUNTER_RECT_WIDTH);
    const auto bytesPerPixel = unit_.GetOptionalAttributeValue<uint32_t>(KRO_ATTR_BYTESPERPIXEL);
    // The test for zero also guards the division below. With a minimum of 64 bytes and 2 bytes per
    // pixel, a narrower rectangle is widened to 32 pixels.
    const bool tooNarrow = bytesPerPixel != 0 && uint64_t{rect.width} * bytesPerPixel < minimumBytes;
    return Rect::Of({.left = rect.left,
                     .top = rect.top,
                     .width = tooNarrow ? minimumBytes / bytesPerPixel : rect.width,
                     .height = rect.height});
}

MorvaleBasedROI::MorvaleBasedROI(VORAAcqUnit& unit, Status& status)
    : ThirdGenBasedROI(unit, status),
      horizontalOffset_(ReadSensorOffset(EepromOffset::HorizontalWindowOffset)),
      verticalOffset_(ReadSensorOffset(EepromOffset::VerticalWindowOffset))
{
    const auto alignmentBytes =
        unit.GetAttributeValue<uint32_t>(KRO_ATTR_COUNTER_RECT_LEFT_ALIGNMENT, status);
    const uint32_t bytesPerPixel = ReadBytesPerPixel(unit, status);
    // An alignment smaller than a pixel would give a step of zero, and the remainder would divide
    // by it. With 8 bytes and 2 per pixel the step is 4 pixels.
    if (!IsError(status) && alignmentBytes >= bytesPerPixel)
        horizontalOffset_ =
            static_cast<uint16_t>(RoundToNearest(horizontalOffset_, alignmentBytes / bytesPerPixel));
}

void MorvaleBasedROI::Validate(const Rect& rect, Status& status)
{
    if (IsError(status))
        return;
    uint32_t lines = verticalOffset_;
    // Binning halves the vertical offset, so 9 and 10 lines both become 4. The test for zero keeps
    // the unsigned subtraction from wrapping.
    if (unit_.GetAttributeValue<uint32_t>(KRO_ATTR_SENSOR_BINNING, status) != 0 && lines > 0)
        lines = (lines - 1) / 2;
    Rect shifted = rect;
    shifted.left += horizontalOffset_;
    shifted.top += lines;
    ThirdGenBasedROI::Validate(shifted, status);
}

} // namespace zkvora
