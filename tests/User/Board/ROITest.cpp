/*
 * These tests turn rectangles in pixels into the words and lines that the acquisition window
 * registers hold, then read the registers back from a simulated bus. Program() takes a region
 * class through construction, Validate and ConfigureBoard in that order. Attributes and EEPROM
 * values count from the next region on, so each test sets them before it programs.
 */
#include "User/Board/AcqUnit/ROI.h"

#include "Shared/Eeprom.h"
#include "support/OpenedFrameGrabber.h"

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;

class HardwareWindow : public OpenedFrameGrabber {
protected:
    using Words = std::array<uint32_t, 4>;

    /// Vertical delay and duration, then horizontal delay and duration, as the rectangle programs them.
    template <class Region>
    Words Program(const Rect::Extent& extent)
    {
        // ConfigureBoard gets no rectangle, so it relies on the one that Validate has kept. One
        // status runs through all three steps, and an error in any of them shows in the check
        // below.
        Status status = 0;
        Region region(Unit(), status);
        region.Validate(Rect::Of(extent), status);
        region.ConfigureBoard(Unit().GetDeviceHandle(), status);
        EXPECT_EQ(status, KRO_SUCCESS);
        return {bus.Peek(VerticalDelay::Offset), bus.Peek(VerticalDuration::Offset),
                bus.Peek(HorizontalDelay::Offset), bus.Peek(HorizontalDuration::Offset)};
    }
};

TEST_F(HardwareWindow, CountsWholeWordsAndTrimsTheirEnds)
{
    EXPECT_EQ(Program<ThirdGenBasedROI>({.left = 8, .top = 5, .width = 8, .height = 7}), (Words{5, 7, 1, 1}));
    EXPECT_EQ(bus.Peek(HorizontalFilter::Offset), 0u);

    OverrideAttribute(Unit(), KRO_ATTR_BYTESPERPIXEL, 2);
    OverrideAttribute(Unit(), KRO_ATTR_INTERLEAVE_Y_ZONES, 1);
    OverrideAttribute(Unit(), KRO_ATTR_NUM_CAMERA_Y_ZONES, 2);
    // At 2 bytes per pixel the rectangle covers bytes 6 to 13, which touch words 0 and 1 of 8
    // bytes each. The window therefore starts at word 0 and lasts 2 words, and the filter trims 6
    // bytes on the left and 16 - 14 = 2 on the right. Two interleaved zones double the 7 lines to
    // 14.
    EXPECT_EQ(Program<ThirdGenBasedROI>({.left = 3, .top = 0, .width = 4, .height = 7}),
              (Words{0, 14, 0, 2}));
    EXPECT_EQ(HorizontalFilter::LeftBytes.Get(bus.Peek(HorizontalFilter::Offset)), 6u);
    EXPECT_EQ(HorizontalFilter::RightBytes.Get(bus.Peek(HorizontalFilter::Offset)), 2u);
}

TEST_F(HardwareWindow, RefusesWhatTheRegistersCannotHoldAndWidensWhatIsTooNarrow)
{
    Status status = 0;
    ThirdGenBasedROI region(Unit(), status);
    const auto validate = [&](uint32_t height) {
        return StatusOf([&](Status& s) { region.Validate(Rect::Of({.width = 8, .height = height}), s); });
    };
    EXPECT_EQ(validate(0xFFFFFE), KRO_SUCCESS);
    EXPECT_EQ(validate(0xFFFFFF), KRO_ERR_INVALID_ROI);

    OverrideAttribute(Unit(), KRO_ATTR_MIN_COUNTER_RECT_WIDTH, 64);
    OverrideAttribute(Unit(), KRO_ATTR_BYTESPERPIXEL, 2);
    // The minimum of 64 is in bytes, thus 32 pixels of 2 bytes: a width of 16 grows to 32, while
    // 40 stays.
    EXPECT_EQ(region.Evaluate(Rect::Of({1, 2, 16, 4})), Rect::Of({1, 2, 32, 4}));
    EXPECT_EQ(region.Evaluate(Rect::Of({1, 2, 40, 4})), Rect::Of({1, 2, 40, 4}));

    OverrideAttribute(Unit(), KRO_ATTR_BYTESPERPIXEL, 0);
    // With 0 bytes per pixel no minimum can be worked out, so Evaluate keeps the width and leaves
    // the refusal to Validate.
    EXPECT_EQ(region.Evaluate(Rect::Of({1, 2, 16, 4})).width, 16u);
    EXPECT_EQ(validate(1), KRO_ERR_INVALID_ROI);
    EXPECT_EQ(StatusOf([&](Status& s) { MorvaleBasedROI(Unit(), s); }), KRO_ERR_INVALID_ROI);
}

TEST_F(HardwareWindow, TheSmartCameraAddsItsSensorOffsets)
{
    const struct {
        uint16_t horizontal, vertical;
        uint32_t binning, wordDelay, lineDelay;
    } cases[] = {
        {12, 7, 0, 1, 7}, {13, 7, 1, 2, 3}, {0, 1, 1, 0, 0}, {0, 0, 1, 0, 0}, {0xFFFF, 0xFFFF, 0, 0, 0}};

    for (const auto& c : cases) {
        sim::Camera().SetEeprom16(static_cast<uint32_t>(EepromOffset::HorizontalWindowOffset), c.horizontal);
        sim::Camera().SetEeprom16(static_cast<uint32_t>(EepromOffset::VerticalWindowOffset), c.vertical);
        OverrideAttribute(Unit(), KRO_ATTR_SENSOR_BINNING, c.binning);
        EXPECT_EQ(Program<MorvaleBasedROI>({.width = 16, .height = 4}),
                  (Words{c.lineDelay, 4, c.wordDelay, 2}))
            << c.horizontal << ", " << c.vertical;
    }
}

} // namespace
} // namespace zkvora::test
