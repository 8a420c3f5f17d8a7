/*
 * Stores settings in a unit that is not yet configured, where storing succeeds, and then takes the
 * verdict from a validation of the attribute map. Validating does this for one setting and then
 * resets the unit, so a test that needs two settings together stores the first one directly before
 * the call. Where one attribute is judged alone, its own Validate is asked, and what was stored
 * then stays.
 */
#include "support/OpenedUnit.h"
#include "support/RectPrinter.h"

#include <cmath>

namespace zkvora::test {
namespace {

using enum ExecutionState;

/// An unconfigured unit stores whatever it is given, and only its validation tells.
class DeferredChecks : public OpenedUnit {
protected:
    /// The outcome of validating with these settings, after which the unit is as new again.
    template <class T = uint32_t>
    Status Validating(uint32_t id, const std::type_identity_t<T>& value)
    {
        // The value's type is kept out of deduction, so T is uint32_t unless the caller names it,
        // and a real or a rectangle needs its type written out.
        EXPECT_EQ(Set<T>(id, value), KRO_SUCCESS);
        Status status = KRO_SUCCESS;
        // The whole map is checked, so the error can come from another attribute than the one just
        // set: a mode of continuous light fails here on the current.
        Unit().GetAttributeMap().ValidateAll(status);
        // Going down to Created drops the stored settings, the caller's earlier ones included; the
        // status was taken before that.
        GoTo(Created);
        GoTo(Preinitialized);
        return status;
    }

    // The automatic current keeps the starting current of 0 from being the error that validation
    // reports. A test calls this again before the next Validating that needs strobes, as the reset
    // undoes it.
    void Strobe()
    {
        Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED);
        Set<double>(KRO_ATTR_LIGHTING_CURRENT, KRO_LIGHTING_CURRENT_AUTOMATIC);
    }
};

TEST_F(DeferredChecks, ImageGeometry)
{
    EXPECT_EQ(Validating(KRO_ATTR_ROWPIXELS, 648), KRO_SUCCESS);
    EXPECT_EQ(Validating(KRO_ATTR_ROWPIXELS, 600), KRO_ERR_ROW_TOO_SHORT);
    EXPECT_EQ(Validating(KRO_ATTR_ROWPIXELS, 641), KRO_ERR_ROW_NOT_ALIGNED);
    EXPECT_EQ(Validating(KRO_ATTR_BIN_THRESHOLD_HIGH, 256), KRO_ERR_INVALID_THRESHOLD_HIGH);
    ASSERT_EQ(Set(KRO_ATTR_HVSCALE, 2), KRO_SUCCESS);
    EXPECT_EQ(std::pair(Get(KRO_ATTR_HSCALE), Get(KRO_ATTR_VSCALE)), std::pair(2u, 2u));
    EXPECT_EQ(Validating(KRO_ATTR_HVSCALE, 2), KRO_ERR_INVALID_SCALE);
    EXPECT_EQ(Validating(KRO_ATTR_FRAME_FIELD_USER_ONLY, 2), KRO_ERR_INVALID_FRAME_FIELD);
    for (const uint32_t bits : {7, 9, 40})
        EXPECT_EQ(Validating(KRO_ATTR_BITSPERPIXEL, bits), KRO_ERR_INVALID_BITS_PER_PIXEL);
    EXPECT_EQ(Validating<Rect>(KRO_ATTR_MAX_IMAGE_RECT, At(0, 0, 640, 481)), KRO_ERR_INVALID_WINDOW);
    // The last two rectangles would fit into 640 x 480, as 1 + 600 and 1 + 400 stay inside, so it
    // is the offset that is refused.
    for (const Rect& image : {At(0, 0, 641, 480), At(1, 0, 600, 480), At(0, 1, 640, 400)}) {
        ASSERT_EQ(Set<Rect>(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO, image), KRO_SUCCESS);
        const auto check = [this](Status& status) {
            Unit().GetAttributeMap().Find(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO)->Validate(status);
        };
        EXPECT_EQ(StatusOf(check), KRO_ERR_INVALID_WINDOW) << testing::PrintToString(image);
    }
    // The loop did not reset the unit, so the last refused rectangle has to be replaced before the
    // map is validated again.
    Set<Rect>(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO, At(0, 0, 640, 480));
    EXPECT_EQ(Validating<Bool32>(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, false), KRO_ERR_NO_ONBOARD_MEMORY);

    auto lines = Get<MaxLinesVector>(KRO_ATTR_DATALINES);
    std::swap(lines[62], lines[63]);
    EXPECT_EQ(Validating<MaxLinesVector>(KRO_ATTR_DATALINES, lines), KRO_ERR_INVALID_DATA_LINES);
}

TEST_F(DeferredChecks, Sensor)
{
    EXPECT_EQ(Validating(KRO_ATTR_SENSOR_GAIN, 512), KRO_ERR_INVALID_GAIN);
    EXPECT_EQ(Validating(KRO_ATTR_SENSOR_BRIGHTNESS, 32), KRO_ERR_INVALID_BRIGHTNESS);
    EXPECT_EQ(Validating(KRO_ATTR_SENSOR_BINNING, 2), KRO_ERR_INVALID_WINDOW);
    EXPECT_EQ(Validating(KRO_ATTR_SENSOR_PARTIAL_SCAN, 3), KRO_ERR_INVALID_WINDOW);
    Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS);
    EXPECT_EQ(Validating(KRO_ATTR_SENSOR_PARTIAL_SCAN, KRO_PARTIAL_SCAN_HALF),
              KRO_ERR_BINNING_WITH_PARTIAL_SCAN);

    EXPECT_EQ(Validating<double>(KRO_ATTR_SENSOR_EXPOSURE, 3000.0), KRO_SUCCESS)
        << "above the nominal maximum";
    // 1e300 fits no integer type, so a check made after a conversion to counter ticks could miss
    // it.
    for (const double exposure : {0.0, -5.0, 70000.0, 1e300})
        EXPECT_EQ(Validating<double>(KRO_ATTR_SENSOR_EXPOSURE, exposure), KRO_ERR_INVALID_EXPOSURE)
            << exposure;
    for (const double rate : {0.011, 60.1})
        EXPECT_EQ(Validating<double>(KRO_ATTR_FRAME_RATE, rate), KRO_ERR_INVALID_FRAME_RATE) << rate;
}

TEST_F(DeferredChecks, Lighting)
{
    EXPECT_EQ(Validating(KRO_ATTR_LIGHTING_MODE, 3), KRO_ERR_INVALID_LIGHTING_MODE);
    EXPECT_EQ(Validating(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS), KRO_ERR_INVALID_LIGHTING_CURRENT)
        << "the current starts at 0";
    EXPECT_EQ(Validating(KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, KRO_STROBE_FALLING), KRO_SUCCESS);
    EXPECT_EQ(Validating(KRO_ATTR_LIGHTING_EXT_STROBE_24V, KRO_STROBE_FALLING), KRO_ERR_INVALID_STROBE_MODE);

    EXPECT_EQ(Validating<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, 0.1), KRO_SUCCESS);
    for (const double delay : {-0.01, 8.0})
        EXPECT_EQ(Validating<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, delay), KRO_ERR_INVALID_RAMP_UP)
            << delay;
    Strobe();
    EXPECT_EQ(Validating<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, 0.1), KRO_ERR_INVALID_RAMP_UP);
    Strobe();
    EXPECT_EQ(Validating<double>(KRO_ATTR_LIGHTING_CURRENT, 801.0), KRO_ERR_INVALID_LIGHTING_CURRENT);
}

TEST_F(DeferredChecks, LimitsThatWereRoundedToSixDecimalsStillPass)
{
    Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 20.0);
    // 5e-7 is half of the sixth decimal, the most that rounding to six decimals can move a limit.
    EXPECT_EQ(Validating<double>(KRO_ATTR_FRAME_RATE, Get<double>(KRO_ATTR_MAX_FRAME_RATE) + 5e-7),
              KRO_SUCCESS);
    Strobe();
    EXPECT_EQ(Validating<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY,
                                 Get<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY) - 5e-7),
              KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
