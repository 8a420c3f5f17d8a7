/*
 * Follows lighting settings from their attributes to the simulated camera's registers and light
 * controller. LiveLighting describes a head by hand, the tests store a mode and a current, and
 * Acquire starts a ring and clears the log, so that later writes can be tied to live changes.
 * Accepted changes are checked by the level and the frame period, refused ones by an empty log and
 * by the stored values that stay. PlainCamera covers a camera whose lighting words in the EEPROM
 * are unprogrammed.
 */
#include "CameraFixture.h"
#include "Shared/Eeprom.h"
#include "Shared/Registers/ThirdGenTriggerMap.h"
#include "User/CameraFile/DataDirectory.h"
#include "support/Paths.h"

#include <cmath>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using enum ExecutionState;

/// The current source's codes on the simulated camera, whose full scale is 800 mA.
constexpr uint32_t kCode50mA = 6;
// The code is the current's share of 800 mA times 5248 / 55, rounded to the nearest: 100 mA give
// 11.93, hence 12.
constexpr uint32_t kCode100mA = 12;
constexpr uint32_t kCode200mA = 24;
constexpr uint32_t kCode600mA = 72;

/// A head that takes 200 mA continuously, and 600 mA in strobes of up to 10 ms and half of the time.
class LiveLighting : public CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        Set<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS, 200.0);
        Set<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED, 600.0);
        Set<double>(KRO_ATTR_LIGHTING_MAX_STROBE_DURATION, 10.0);
        Set<double>(KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE, 50.0);
    }

    Status SetCurrent(double current) { return Set<double>(KRO_ATTR_LIGHTING_CURRENT, current); }
    static uint32_t Level() { return sim::Camera().Lighting().level; }

    /// A strobed exposure of 5 ms cannot overlap the 525 steps of the readout.
    static constexpr double kStrobedPeriod = 4.99708 + kOverhead + 525 * kStep;
};

TEST_F(LiveLighting, ModeAndCurrentReachTheController)
{
    Acquire();
    // The current is still 0, so steady light is refused until one is stored; storing it with the
    // mode off arms nothing.
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS), KRO_ERR_INVALID_LIGHTING_CURRENT);
    EXPECT_EQ(SetCurrent(100.0), KRO_SUCCESS);
    EXPECT_FALSE(sim::Camera().Lighting().armed);

    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS), KRO_SUCCESS);
    EXPECT_TRUE(sim::Camera().Lighting().armed && sim::Camera().Lighting().continuous);
    EXPECT_EQ(Level(), kCode100mA);
    EXPECT_EQ(WritesTo<TriggerDelayCounterDelay>(), Values{});

    // 600 mA are above the 200 mA that the head takes continuously, so the mode has to change
    // before the current.
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED), KRO_SUCCESS);
    EXPECT_EQ(SetCurrent(600.0), KRO_SUCCESS);
    EXPECT_FALSE(sim::Camera().Lighting().continuous);
    EXPECT_EQ(Level(), kCode600mA);
    // 4.99708 + 0.18722 + 16.38 ms make 21.5643 ms, with two ticks of 20 ns as tolerance.
    EXPECT_NEAR(FramePeriod(), kStrobedPeriod, 2 * kTick);

    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_OFF), KRO_SUCCESS);
    EXPECT_FALSE(sim::Camera().Lighting().armed);
}

TEST_F(LiveLighting, NoChangeMayOverdriveTheHead)
{
    Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED);
    SetCurrent(600.0);
    Acquire();
    // 601 mA and 49 mA lie just outside the range of 50 to 600 mA. NaN compares false with both
    // limits, so a check that asks whether the current is above or below them would let it pass.
    for (const double current : {601.0, 49.0, double{NAN}})
        EXPECT_EQ(SetCurrent(current), KRO_ERR_INVALID_LIGHTING_CURRENT) << current;
    EXPECT_EQ(SetCurrent(KRO_LIGHTING_CURRENT_AUTOMATIC), KRO_ERR_ATTRIBUTE_NOT_SETTABLE);
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS), KRO_ERR_INVALID_LIGHTING_CURRENT);
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_MODE, 3), KRO_ERR_INVALID_LIGHTING_MODE);
    // 12 ms are longer than the strobes of 10 ms that the head takes, so its limit falls to the
    // continuous 200 mA, below the 600 mA in force.
    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 12.0), KRO_ERR_INVALID_LIGHTING_CURRENT);

    // Acquire cleared the log, so an empty one proves that the refusals came before the first
    // register write.
    EXPECT_EQ(sim::Camera().Writes(), std::vector<sim::RegisterWrite>{});
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT), 600.0);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT), 600.0);
    EXPECT_EQ(Get(KRO_ATTR_LIGHTING_MODE), KRO_LIGHTING_STROBED);
}

TEST_F(LiveLighting, AnAutomaticCurrentFollowsTheLimitsAndTellsWhy)
{
    SetCurrent(KRO_LIGHTING_CURRENT_AUTOMATIC);
    Set<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, 700.0);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT), 0.0);
    EXPECT_EQ(Get(KRO_ATTR_LIGHTING_CURRENT_COERCION), KRO_COERCION_NONE);
    Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED);
    Acquire();
    EXPECT_EQ(Level(), kCode600mA);
    EXPECT_EQ(Get(KRO_ATTR_LIGHTING_CURRENT_COERCION), KRO_COERCION_HEAD);

    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 12.0), KRO_SUCCESS);
    EXPECT_EQ(Level(), kCode200mA);
    EXPECT_EQ(Get(KRO_ATTR_LIGHTING_CURRENT_COERCION), KRO_COERCION_STROBE_DURATION);

    EXPECT_EQ(Set<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, 1.0), KRO_SUCCESS);
    // 1 mA is raised to the camera's minimum of 50 mA, and this is not reported as a coercion.
    EXPECT_EQ(Level(), kCode50mA);
    EXPECT_EQ(Get(KRO_ATTR_LIGHTING_CURRENT_COERCION), KRO_COERCION_NONE);
}

TEST_F(LiveLighting, TheStoredDesiredCurrentIsSentWhenTheHardwareHoldsAnother)
{
    Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS);
    SetCurrent(100.0);
    Set<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, 200.0);
    Acquire();
    EXPECT_EQ(Level(), kCode100mA);
    // 200 mA equal the stored desired current while the hardware holds 100 mA. Comparing with the
    // stored value to skip the write would leave the level unchanged.
    EXPECT_EQ(SetCurrent(200.0), KRO_SUCCESS);
    EXPECT_EQ(Level(), kCode200mA);
}

TEST_F(LiveLighting, AStrobeOutputIsRoutedAndCostsAReadout)
{
    namespace Map = Registers::ThirdGenTriggerMap;
    const auto route = [] { return sim::Camera().Peek(Map::WindowOffset + Map::LightingStrobe5V::Offset); };
    Acquire();
    const uint32_t off = route();
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_EXT_STROBE_24V, KRO_STROBE_FALLING), KRO_ERR_INVALID_STROBE_MODE);
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, KRO_STROBE_FALLING), KRO_SUCCESS);
    EXPECT_NE(route(), off);
    // A routed output costs the separate readout even with the lighting off.
    EXPECT_NEAR(FramePeriod(), kStrobedPeriod, 2 * kTick);
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_EXT_STROBE_24V, KRO_STROBE_RISING), KRO_SUCCESS);
    EXPECT_EQ(WritesTo<TriggerDelayCounterDelay>().size(), 1u) << "the second output leaves the period";

    Set(KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, KRO_STROBE_OFF);
    Set(KRO_ATTR_LIGHTING_EXT_STROBE_24V, KRO_STROBE_OFF);
    // 60 frames a second leave 16.7 ms for a frame, and an output needs about 21.6 ms, so the
    // route has to stay off.
    Set<double>(KRO_ATTR_FRAME_RATE, 60.0);
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, KRO_STROBE_RISING), KRO_ERR_INVALID_FRAME_RATE);
    EXPECT_EQ(route(), off);
}

TEST_F(LiveLighting, TheRampUpIsWholeStepsAndAStrobeNeedsItsMinimum)
{
    EXPECT_NEAR(Get<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY), kRampUp, 1e-9);
    Set<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, 0.05);
    // 0.05 ms are 1.6 steps and become 2, so 0.0624 ms.
    EXPECT_NEAR(Get<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY), 2 * kStep, 1e-9);

    // A valid current keeps the strobed cases from failing on the current instead of the ramp-up.
    SetCurrent(50.0);
    const struct {
        uint32_t mode;
        double delay;
        Status validation;
    } cases[] = {
        {KRO_LIGHTING_OFF, 0.1, KRO_SUCCESS},
        {KRO_LIGHTING_OFF, -0.001, KRO_ERR_INVALID_RAMP_UP},
        {KRO_LIGHTING_OFF, 256 * kStep, KRO_ERR_INVALID_RAMP_UP},
        {KRO_LIGHTING_STROBED, 0.1, KRO_ERR_INVALID_RAMP_UP},
        {KRO_LIGHTING_STROBED, kRampUp - 5e-7, KRO_SUCCESS},
    };
    for (const auto& c : cases) {
        Set(KRO_ATTR_LIGHTING_MODE, c.mode);
        Set<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, c.delay);
        EXPECT_EQ(GoTo(Validated), c.validation) << c.delay;
    }
}

TEST_F(LiveLighting, ANamedHeadBringsLimitsThatCannotBeSet)
{
    Status status = KRO_SUCCESS;
    // The heads are read from a .zld file named after the interface; the point (1,400) carries a
    // strobe duration and a current.
    WriteTextFile(GetInterfaceFileDirectory(status) + "/" +
                      Board().GetAttributeValue<String>(KRO_ATTR_INTERFACE_NAME, status) + ".zld",
                  "[Acme::Ring::Red::1]\nMaximumCurrentContinuous = 321\nLightingCurvePoints = (1,400)\n");
    EXPECT_EQ(Set<String>(KRO_ATTR_LIGHTING_HEAD, "Acme::Bar::Red::1"), KRO_ERR_LIGHT_HEAD_NOT_FOUND);
    EXPECT_EQ(Set<String>(KRO_ATTR_LIGHTING_HEAD, "Acme::Ring::Red::1"), KRO_SUCCESS);
    EXPECT_EQ(Get<String>(KRO_ATTR_LIGHTING_HEAD), "Acme::Ring::Red::1");
    // With a named head the write is accepted and ignored. Afterwards OTHER drops the name and
    // leaves the default of 50, not the 200 from SetUp.
    EXPECT_EQ(Set<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS, 999.0), KRO_SUCCESS);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS), 321.0);

    EXPECT_EQ(Set<String>(KRO_ATTR_LIGHTING_HEAD, "OTHER"), KRO_SUCCESS);
    EXPECT_EQ(Get<String>(KRO_ATTR_LIGHTING_HEAD), "");
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS), 50.0);
}

class PlainCamera : public CameraFixture {
protected:
    void PrepareCamera() override
    {
        using enum EepromOffset;
        // With these words unprogrammed the unit falls back to its defaults of 50, 65535 and 0.156
        // ms.
        for (const EepromOffset word : {MinCurrent, MaxStrobedCurrent, LightingRampUp})
            sim::Camera().SetEeprom16(static_cast<uint32_t>(word), kUnprogrammedEepromWord);
        sim::Camera().SetEeprom16(static_cast<uint32_t>(ReducedIo), 1);
    }
};

TEST_F(PlainCamera, HasDefaultLimitsAndNoLightingToSwitchOn)
{
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_MIN_CURRENT), 50.0);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_ABS_MAX_STROBED_CURRENT), 65535.0);
    EXPECT_NEAR(Get<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY), kRampUp, 1e-9);
    Acquire();
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS), KRO_ERR_INVALID_LIGHTING_MODE);
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, KRO_STROBE_RISING), KRO_ERR_INVALID_STROBE_MODE);
}

} // namespace
} // namespace zkvora::test
