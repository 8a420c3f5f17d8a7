/*
 * Checks how a numeric attribute converts between the raw integer it stores and the number it
 * displays, which new values it refuses, and how it prints. A displayed value is rounded to the
 * precision, turned into a raw one and held against the limits and the increment. A refused value
 * leaves the current one as it was.
 */
#include "ActionBuilders.h"

#include <cmath>

namespace zkvora::test {
namespace {

class NumericAttribute : public testing::Test {
protected:
    Status Set(double displayed)
    {
        Status outcome = 0;
        gain.SetFormattedValue(outcome, displayed);
        return outcome;
    }

    Status status = 0;
    CameraAttributeNumeric gain{nullptr, "Gain", status};
};

TEST_F(NumericAttribute, WhicheverOfOffsetAndMultiplierIsSetFirstAppliesFirst)
{
    // Multiplier first: 5 * 2 + 10 = 20, and back (21 - 10) / 2 = 5.5, rounded to 6. Offset first,
    // as in other below: (5 + 10) * 2 = 30, and back 30 / 2 - 10 = 5.
    gain.SetMultiplier(2.0);
    gain.SetOffset(10.0);
    EXPECT_EQ(gain.FormatValue(5), 20.0);
    EXPECT_EQ(gain.UnformatValue(21.0), 6);

    CameraAttributeNumeric other(nullptr, "Other", status);
    other.SetOffset(10.0);
    other.SetMultiplier(2.0);
    EXPECT_EQ(other.FormatValue(5), 30.0);
    EXPECT_EQ(other.UnformatValue(30.0), 5);
}

TEST_F(NumericAttribute, SetRoundsToThePrecisionAndKeepsToLimitsAndIncrement)
{
    gain.values = {.minimum = -30, .maximum = 30, .precision = 1};
    gain.SetMultiplier(0.1);
    // One decimal makes 2.25 into 2.3, and 2.3 / 0.1 gives the raw 23.
    EXPECT_EQ(Set(2.25), KRO_SUCCESS);
    EXPECT_EQ(gain.GetCurrent(), 23);

    // -0.1 and -0.3 are -1 and -3: below zero the steps are those above it.
    gain.values.increment = 3;
    // 1.0 is raw 10, which is off the steps of 3. 3.3 and -3.3 are 33 and -33, which are multiples
    // of 3, so it is the limits of 30 and -30 that refuse them.
    for (const double refused : {-0.1, 1.0, 3.3, -3.3})
        EXPECT_EQ(Set(refused), KRO_ERR_INVALID_CAMERA_ATTRIBUTE_VALUE) << refused;
    EXPECT_EQ(gain.GetCurrent(), 23);
    EXPECT_EQ(Set(-0.3), KRO_SUCCESS);
    EXPECT_EQ(gain.GetCurrent(), -3);
}

TEST_F(NumericAttribute, ValueWithoutARawFormIsRefusedEvenAtTheWidestLimits)
{
    gain.values = {.minimum = INT32_MIN, .maximum = INT32_MAX};
    // No multiplier has been set yet, so even 0.0 is refused, though the limits admit the whole
    // int32_t range.
    EXPECT_EQ(Set(0.0), KRO_ERR_INVALID_CAMERA_ATTRIBUTE_VALUE);
    EXPECT_EQ(gain.UnformatValue(1.0), INT32_MAX);
    gain.SetMultiplier(1.0);
    // The first two lie outside int32_t. A NaN is neither below the minimum nor above the maximum,
    // so a check for those two alone would let it pass.
    for (const double refused : {1e10, -1e300, std::nan("")})
        EXPECT_EQ(Set(refused), KRO_ERR_INVALID_CAMERA_ATTRIBUTE_VALUE) << refused;
}

TEST_F(NumericAttribute, PrintsItsBlockWithoutLosingDigits)
{
    gain.values = {
        .current = -2, .defaultValue = 4, .minimum = -8, .maximum = 8, .increment = 2, .precision = 3};
    gain.SetOffset(0.5);
    // With six decimals, as the offset has, this would print as 0.000000, hence the exponent form.
    gain.SetMultiplier(1e-7);
    gain.SetUnits("dB", status);
    // A bound clock prints ValueFrequency and no number.
    Add<CameraActionClock>(gain, CameraActionType::Clock).UseBoundAttribute(true, status);
    Add<CameraActionSerial>(gain, CameraActionType::Serial);

    CameraFileWriter out;
    gain.Clone(nullptr, status)->PrintHeader(out);
    EXPECT_EQ(out.Text(), R"(Attribute (Gain) {
   Value (Integer) {
      Min (-8)
      Max (8)
      Increment (2)
      Display {
         Offset (0.500000)
         Multiplier (1e-07)
         Precision (3)
         Units (dB)
      }
      Default (4)
      Current (-2)
      Action (Clock) {
         ValueFrequency
      }
      Action (Serial) {
      }
   }
}
)");
}

} // namespace
} // namespace zkvora::test
