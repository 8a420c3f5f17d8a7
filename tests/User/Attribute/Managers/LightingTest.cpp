/*
 * Drives the lighting of a simulated camera and checks that the head stays within its limits while
 * settings change, live and in lower states. Tests built on Lighting and StrobedLighting work on
 * the unit itself: they describe a head, change settings and compare the controller's level, the
 * frame period and the stored values. StrobedRing and LightingUnderRandomChanges go through the C
 * interface, the latter with a long random sequence. A refused change must leave level and
 * settings as they were. The table strobedHead is shared by the two fixtures that strobe near the
 * hardware's limit.
 */
#include "LiveCamera.h"
#include "Shared/Eeprom.h"
#include "Shared/Registers/ThirdGenTriggerMap.h"
#include "User/CameraFile/DataDirectory.h"
#include "support/OpenCamera.h"
#include "support/Paths.h"

#include <chrono>
#include <cmath>
#include <random>
#include <sstream>

namespace zkvora::test {
namespace {

// The simulated camera drives 50 to 400, and in strobes up to 800, which is level 95.
constexpr uint8_t kLevel50 = 6;
constexpr uint8_t kLevel200 = 24;
constexpr uint8_t kLevel300 = 36;
constexpr uint8_t kLevel600 = 72;

class Lighting : public LiveCamera {
protected:
    /// A head that takes 300 for good, and 600 in strobes of up to 10 ms.
    void DescribeHead()
    {
        Set<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS, 300.0);
        Set<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED, 600.0);
        Set<double>(KRO_ATTR_LIGHTING_MAX_STROBE_DURATION, 10.0);
        // With 100 % allowed, the head's duty cycle sets no bound, and the tests see the effect of
        // the strobe duration.
        Set<double>(KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE, 100.0);
    }

    static uint8_t Level() { return sim::Camera().Lighting().level; }
};

class CameraWithoutLighting : public LiveCamera {
    void PrepareCamera() override
    {
        // The base fixture's preparation comes first, so that it cannot overwrite the words below.
        LiveCamera::PrepareCamera();
        sim::Camera().SetEeprom16(static_cast<uint32_t>(EepromOffset::ReducedIo), 1);
        for (const auto offset :
             {EepromOffset::MinCurrent, EepromOffset::MaxStrobedCurrent, EepromOffset::LightingRampUp})
            sim::Camera().SetEeprom16(static_cast<uint32_t>(offset), kUnprogrammedEepromWord);
    }
};

TEST_F(Lighting, TheCamerasLimitsComeFromItsEeprom)
{
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_ABS_MAX_CONTINUOUS_CURRENT), 400.0);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_ABS_MAX_STROBED_CURRENT), 800.0);
    // Strobes get the full 800 up to this share of the time, and less above it.
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_ABS_MAX_STROBE_DUTY_CYCLE_AT_MAX_CURRENT), 40.0);
}

TEST_F(CameraWithoutLighting, HasDefaultLimitsAndRefusesToLight)
{
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_MIN_CURRENT), 50.0);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_ABS_MAX_STROBED_CURRENT), 65535.0);
    EXPECT_DOUBLE_EQ(Get<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY), 0.156);
    Start();
    ExpectRefused(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS, KRO_ERR_INVALID_LIGHTING_MODE);
    ExpectRefused(KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, KRO_STROBE_RISING, KRO_ERR_INVALID_STROBE_MODE);
}

TEST_F(Lighting, ModeAndCurrentGoLiveWithinTheHeadsLimits)
{
    DescribeHead();
    Start();
    ExpectRefused(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS, KRO_ERR_INVALID_LIGHTING_CURRENT);
    EXPECT_EQ(Set<double>(KRO_ATTR_LIGHTING_CURRENT, 200.0), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS), KRO_SUCCESS);
    EXPECT_TRUE(sim::Camera().Lighting().armed && sim::Camera().Lighting().continuous);
    EXPECT_EQ(Level(), kLevel200);
    EXPECT_EQ(Written<FPGA::TriggerDelayCounterDelay>(), Words{}) << "steady light costs no time";

    // 301 is one above the steady limit and 49 one below the camera's minimum. NaN fails both
    // comparisons, so the range check has to be written to refuse it.
    for (const double current : {49.0, 301.0, std::nan("")})
        ExpectRefused<double>(KRO_ATTR_LIGHTING_CURRENT, current, KRO_ERR_INVALID_LIGHTING_CURRENT);
    ExpectRefused<double>(KRO_ATTR_LIGHTING_CURRENT, KRO_LIGHTING_CURRENT_AUTOMATIC,
                          KRO_ERR_ATTRIBUTE_NOT_SETTABLE);
    // The refused currents must not have leaked into the desired current, which took the value of
    // the accepted 200.
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT), 200.0);

    // Strobed mode comes first, because 600 is above the steady limit of 300; for the same reason
    // the way back to steady light is refused at the end.
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED), KRO_SUCCESS);
    EXPECT_EQ(Set<double>(KRO_ATTR_LIGHTING_CURRENT, 600.0), KRO_SUCCESS);
    EXPECT_FALSE(sim::Camera().Lighting().continuous);
    EXPECT_EQ(Level(), kLevel600);
    EXPECT_NEAR(FramePeriod(), 4.99708 + kFrameOverhead + kReadout, 2 * kTick);
    // A 20 ms strobe is longer than the 10 ms that the head takes, so the limit drops to 300 while
    // 600 is in force.
    ExpectRefused<double>(KRO_ATTR_SENSOR_EXPOSURE, 20.0, KRO_ERR_INVALID_LIGHTING_CURRENT);
    ExpectRefused(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS, KRO_ERR_INVALID_LIGHTING_CURRENT);
}

TEST_F(Lighting, StrobingLiveNeedsTheRampUpThatStrobesTake)
{
    DescribeHead();
    Set<double>(KRO_ATTR_LIGHTING_CURRENT, 200.0);
    Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS);
    // 0.1 is 3.2 steps of 0.0312, and even rounded up to 4 it stays below the 0.156 that strobes
    // need. Steady light accepts it.
    Set<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, 0.1);
    Start();
    ExpectRefused(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED, KRO_ERR_INVALID_RAMP_UP);
}

// Strobes of 5 ms after the shortest ramp-up allow 46 frames a second, after the longest 34.
TEST_F(Lighting, ALiveRampUpPacesAFreeRunAndYieldsToAFixedRate)
{
    DescribeHead();
    Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED);
    Set<double>(KRO_ATTR_LIGHTING_CURRENT, 200.0);
    // A fixed rate of 40 leaves 25 ms for a frame; the longest ramp-up needs 4.997 + 7.956 + 0.031
    // + 16.38, about 29.4 ms.
    Set<double>(KRO_ATTR_FRAME_RATE, 40.0);
    ConfigureRing(2);
    ASSERT_EQ(GoTo(ExecutionState::AcquisitionConfigured), KRO_SUCCESS);
    ExpectRefused<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, 255 * 0.0312, KRO_ERR_INVALID_FRAME_RATE);
    EXPECT_EQ(State(), ExecutionState::AcquisitionConfigured);

    // Without a fixed rate the frame period may grow, so the same ramp-up is now accepted and the
    // period follows it.
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, false), KRO_SUCCESS);
    EXPECT_EQ(Set<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, 255 * 0.0312), KRO_SUCCESS);
    EXPECT_NEAR(FramePeriod(), 4.99708 + 255 * 0.0312 + 0.0312 + kTick + kReadout, 2 * kTick);
}

// The lighting arms only between two exposures, so the camera is given the whole window of the exposure set
// live, ramp-up included, before the arming counts as failed.
TEST_F(Lighting, ARearmWaitsOutTheRampUpAndTheExposureSetLive)
{
    using FPGA::Lighting::Status;
    DescribeHead();
    Set<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, false);
    Set<double>(KRO_ATTR_LIGHTING_CURRENT, 200.0);
    Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS);
    Set<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, 255 * 0.0312);
    Start();
    // With the earlier exposure of about 5 ms the wait could end near 312 ms, so the bound of 317
    // ms tells whether the new one is used.
    ASSERT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 10.0), KRO_SUCCESS);

    // Holding the Armed bit at 0 makes the arming run into its timeout; the later call with an
    // empty mask lets the bit go again.
    sim::Camera().HoldBits(Status::Offset, Status::Armed, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Set<double>(KRO_ATTR_LIGHTING_CURRENT, 210.0), KRO_ERR_LIGHTING_NOT_ARMED);
    const auto waited = std::chrono::steady_clock::now() - start;
    sim::Camera().HoldBits(Status::Offset, 0, 0);
    // 300 ms, and 7.956 ms of ramp-up and 10 ms of exposure in whole milliseconds.
    EXPECT_GE(waited, std::chrono::milliseconds(300 + 17));
}

// No live change can leave the current out of its limits, so the map is given a copy from before the start.
TEST_F(Lighting, TheDesiredCurrentIsNotSentWhileTheCurrentInForceIsOutOfItsLimits)
{
    DescribeHead();
    Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED);
    // 780 is above the head's 600 and can be stored because the unit is not running yet. The copy
    // taken of it is put into the map after the start.
    Set<double>(KRO_ATTR_LIGHTING_CURRENT, 780.0);
    Status status = KRO_SUCCESS;
    auto outOfLimits = Unit().GetAttributeMap().Find(KRO_ATTR_LIGHTING_CURRENT)->Duplicate(&Unit(), status);
    ASSERT_EQ(status, KRO_SUCCESS);
    // The map needs a current within the limits again, or the start would fail validation.
    Set<double>(KRO_ATTR_LIGHTING_CURRENT, 200.0);
    Start();

    Unit().GetAttributeMap().Insert(KRO_ATTR_LIGHTING_CURRENT, std::move(outOfLimits));
    // 300 is itself within the limits; it is the current in force, 780, that causes the refusal,
    // and the level of 200 stays.
    ExpectRefused<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, 300.0, KRO_ERR_INVALID_LIGHTING_CURRENT);
    EXPECT_EQ(Level(), kLevel200);
}

TEST_F(Lighting, AnAutomaticCurrentYieldsToALongerExposureAndSaysWhy)
{
    DescribeHead();
    Set<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, 600.0);
    Set<double>(KRO_ATTR_LIGHTING_CURRENT, KRO_LIGHTING_CURRENT_AUTOMATIC);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT), 0.0) << "the lighting is off";
    Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED);
    Start();
    EXPECT_EQ(Level(), kLevel600);
    EXPECT_EQ(Get(KRO_ATTR_LIGHTING_CURRENT_COERCION), KRO_COERCION_NONE);

    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 20.0), KRO_SUCCESS);
    // Past 10 ms the head falls back to its steady limit of 300, and the reason given is the
    // strobe's duration.
    EXPECT_EQ(Level(), kLevel300);
    EXPECT_EQ(Get(KRO_ATTR_LIGHTING_CURRENT_COERCION), KRO_COERCION_STROBE_DURATION);

    EXPECT_EQ(Set<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, 1.0), KRO_SUCCESS);
    EXPECT_EQ(Level(), kLevel50);
}

// Strobes that take more than 40 % of the time lower the hardware's limit, from 800 towards 400 at 100 %.
// A head that takes 800 in strobes of up to 30 ms, at 19 frames a second, at which 20 ms strobes take 38 % of
// the time. At 27 frames a second they would take 54 %, and the limit would fall to about 700.
struct Setting {
    uint32_t id;
    double value;
};
// Both users of this table write it in order and choose the mode and the current after it.
constexpr Setting strobedHead[] = {
    {KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS, 400.0},
    {KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED, 800.0},
    {KRO_ATTR_LIGHTING_MAX_STROBE_DURATION, 30.0},
    {KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE, 100.0},
    {KRO_ATTR_SENSOR_EXPOSURE, 20.0},
    {KRO_ATTR_FRAME_RATE, 19.0},
    {KRO_ATTR_LIGHTING_DESIRED_CURRENT, 780.0},
};

uint8_t LevelOf(double current)
{
    // Adding 0.5 before the cast, which cuts off the fraction, rounds to the nearest: 780 gives
    // 93.03 and level 93. The result must stay within 0 to 255 to fit the type.
    return static_cast<uint8_t>(current / 800.0 * 5248.0 / 55.0 + 0.5);
}

class StrobedLighting : public Lighting {
protected:
    void StartStrobing(double current)
    {
        // The current is stored last, when the limits and the mode that it is judged by are in
        // place.
        for (const Setting& setting : strobedHead)
            Set<double>(setting.id, setting.value);
        Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED);
        Set<double>(KRO_ATTR_LIGHTING_CURRENT, current);
        Start();
    }
};

TEST_F(StrobedLighting, ATimingChangeThatWouldLeaveTheCurrentAboveItsLimitIsRefused)
{
    StartStrobing(780.0);
    EXPECT_EQ(Level(), LevelOf(780.0));
    // At 27 frames a second the strobe with its ramp-up, 20.16 ms, takes 54.4 % of the time. The
    // limit falls to 800 - 14.4 * 400 / 60, about 704, below the 780 in force.
    ExpectRefused<double>(KRO_ATTR_FRAME_RATE, 27.0, KRO_ERR_INVALID_LIGHTING_CURRENT);
    // A free run takes about 36.6 ms a frame, which is faster still than 27 frames a second and
    // lowers the limit a little further.
    ExpectRefused<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, false, KRO_ERR_INVALID_LIGHTING_CURRENT);
    // 25.16 ms at 19 frames a second are 47.8 %, which allows about 748.
    ExpectRefused<double>(KRO_ATTR_SENSOR_EXPOSURE, 25.0, KRO_ERR_INVALID_LIGHTING_CURRENT);
    EXPECT_LE(Get<double>(KRO_ATTR_LIGHTING_CURRENT), Get<double>(KRO_ATTR_LIGHTING_MAX_CURRENT));

    ASSERT_EQ(GoTo(ExecutionState::BoardConfigured), KRO_SUCCESS);
    // The longest ramp-up, 7.956 ms, counts as strobe time: 27.96 ms at 19 frames a second are
    // 53.1 %, which allows about 712.
    ExpectRefused<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY, 255 * 0.0312, KRO_ERR_INVALID_LIGHTING_CURRENT);
    EXPECT_EQ(State(), ExecutionState::BoardConfigured);
}

TEST_F(StrobedLighting, AnAutomaticCurrentFollowsTheLimitOfAFasterRate)
{
    StartStrobing(KRO_LIGHTING_CURRENT_AUTOMATIC);
    EXPECT_EQ(Level(), LevelOf(780.0));
    // The same change that is refused for a fixed current is accepted here, because the automatic
    // current goes down with the limit.
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, 27.0), KRO_SUCCESS);
    const double limit = Get<double>(KRO_ATTR_LIGHTING_MAX_CURRENT);
    EXPECT_NEAR(limit, 704.0, 1.0);
    EXPECT_EQ(Level(), LevelOf(limit));
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, false), KRO_SUCCESS);
    EXPECT_EQ(Level(), LevelOf(Get<double>(KRO_ATTR_LIGHTING_MAX_CURRENT)));
}

// A desired current above the current drives the desired one as far as the limit allows, and so it must
// after every later change that lowers the limit.
TEST_F(StrobedLighting, ADesiredCurrentAboveTheCurrentIsHeldToEveryLowerLimit)
{
    StartStrobing(300.0);
    ASSERT_EQ(Set<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, 780.0), KRO_SUCCESS);
    EXPECT_EQ(Level(), LevelOf(780.0));
    // The order keeps the limit falling at each step: about 704, then 699, then 663 with the
    // longer exposure in a free run.
    const Setting lowering[] = {
        {KRO_ATTR_FRAME_RATE, 27.0}, {KRO_ATTR_FIXED_FRAME_RATE_MODE, 0.0}, {KRO_ATTR_SENSOR_EXPOSURE, 25.0}};
    double limit = 800.0;
    for (const Setting& setting : lowering) {
        // The frame rate mode is a Bool32 attribute, so its number from the table has to be set
        // with that type.
        const Status status = setting.id == KRO_ATTR_FIXED_FRAME_RATE_MODE
                                  ? Set<Bool32>(setting.id, setting.value != 0.0)
                                  : Set<double>(setting.id, setting.value);
        ASSERT_EQ(status, KRO_SUCCESS) << std::hex << setting.id;
        const double lower = Get<double>(KRO_ATTR_LIGHTING_MAX_CURRENT);
        EXPECT_LT(lower, limit) << std::hex << setting.id;
        limit = lower;
        EXPECT_EQ(Level(), LevelOf(limit)) << std::hex << setting.id;
        // The level follows the desired current, while the stored current stays at 300.
        EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT), 300.0);
    }
    EXPECT_NEAR(limit, 663.0, 1.0);
}

// A change whose record the lighting fails to arm with is refused, and the lighting goes back to the current
// of the settings that stay, also for the next start.
TEST_F(StrobedLighting, AChangeThatTheLightingFailsToArmWithLeavesTheCurrentOfBefore)
{
    StartStrobing(KRO_LIGHTING_CURRENT_AUTOMATIC);
    ASSERT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, 27.0), KRO_SUCCESS);
    const double limit = Get<double>(KRO_ATTR_LIGHTING_MAX_CURRENT);
    // If both currents had the same level, the checks below could not tell a restored current from
    // a changed one.
    ASSERT_LT(LevelOf(limit), LevelOf(780.0));
    sim::Camera().HoldBits(FPGA::Lighting::Status::Offset, FPGA::Lighting::Status::Armed, 0);
    // The rate of 19 would raise the current to 780 again, but the lighting does not report that
    // it is armed, so rate, limit and level have to go back.
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, 19.0), KRO_ERR_LIGHTING_NOT_ARMED);
    sim::Camera().HoldBits(FPGA::Lighting::Status::Offset, 0, 0);
    EXPECT_NEAR(Get<double>(KRO_ATTR_FRAME_RATE), 27.0, 1e-9);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_MAX_CURRENT), limit);
    EXPECT_EQ(Level(), LevelOf(limit));

    ASSERT_EQ(GoTo(ExecutionState::Stopped), KRO_SUCCESS);
    ASSERT_EQ(GoTo(ExecutionState::Running), KRO_SUCCESS);
    EXPECT_TRUE(sim::Camera().Lighting().armed);
    EXPECT_EQ(Level(), LevelOf(limit));

    // The strobes' current must not come back as a continuous one.
    sim::Camera().HoldBits(FPGA::Lighting::Status::Offset, FPGA::Lighting::Status::Armed, 0);
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS), KRO_ERR_LIGHTING_NOT_ARMED);
    EXPECT_EQ(Get(KRO_ATTR_LIGHTING_MODE), KRO_LIGHTING_STROBED);
    EXPECT_FALSE(sim::Camera().Lighting().continuous);
    EXPECT_EQ(Level(), LevelOf(limit));
}

// A new configuration drives the current again, not the desired one, and a lower limit that the current
// keeps to leaves it alone.
TEST_F(StrobedLighting, AReconfiguredUnitKeepsToTheCurrentUnderALowerLimit)
{
    StartStrobing(300.0);
    ASSERT_EQ(Set<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, 780.0), KRO_SUCCESS);
    EXPECT_EQ(Level(), LevelOf(780.0));
    // Going down to Initialized discards the configuration, so the next start drives the stored
    // current of 300.
    ASSERT_EQ(GoTo(ExecutionState::Initialized), KRO_SUCCESS);
    Start();
    EXPECT_EQ(Level(), LevelOf(300.0));
    ASSERT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, 27.0), KRO_SUCCESS);
    // The new limit lies between the current of 300 and the earlier desired 780, so the level
    // would move if the desired current were still in use.
    EXPECT_LT(Get<double>(KRO_ATTR_LIGHTING_MAX_CURRENT), 780.0);
    EXPECT_EQ(Level(), LevelOf(300.0));
}

// A head's limit that is endless or no number would let every current through, so a file that gives one is
// refused as the check of the head refuses a limit out of range, and the limits in force stay.
TEST_F(StrobedLighting, AHeadWhoseFileGivesALimitThatIsNoNumberIsRefused)
{
    Status status = KRO_SUCCESS;
    const auto name = Board().GetAttributeValue<String>(KRO_ATTR_INTERFACE_NAME, status);
    // 1e999 is beyond the range of a double and stands for an endless limit; the other cases write
    // nan and -inf outright. Each text spoils one value and expects the error that belongs to it.
    const std::pair<const char*, Status> heads[] = {
        {"MaximumCurrentContinuous = 300\nMaximumDutyCycleStrobed = 100\nLightingCurvePoints = "
         "(1,500);(30,1e999)\n",
         KRO_ERR_INVALID_LIGHT_STROBE_CURRENT},
        {"MaximumCurrentContinuous = nan\nMaximumDutyCycleStrobed = 100\nLightingCurvePoints = (1,500)\n",
         KRO_ERR_INVALID_LIGHT_CONTINUOUS_CURRENT},
        {"MaximumCurrentContinuous = 300\nMaximumDutyCycleStrobed = -inf\nLightingCurvePoints = (1,500)\n",
         KRO_ERR_INVALID_LIGHT_DUTY_CYCLE},
        {"MaximumCurrentContinuous = 300\nMaximumDutyCycleStrobed = 100\nLightingCurvePoints = (nan,500)\n",
         KRO_ERR_INVALID_LIGHT_STROBE_DURATION},
    };
    DescribeHead();
    for (const auto& [head, refusal] : heads) {
        // The file is written anew for each case under the same head name, so setting the head has
        // to read it again.
        WriteTextFile(GetInterfaceFileDirectory(status) + "/" + name + ".zld",
                      std::string("[Lumo::Spot::White::A]\n") + head);
        EXPECT_EQ(Set<String>(KRO_ATTR_LIGHTING_HEAD, "Lumo::Spot::White::A"), refusal) << head;
        EXPECT_EQ(Get<String>(KRO_ATTR_LIGHTING_HEAD), "");
        EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS), 300.0);
        EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE), 100.0);
        EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_MAX_STROBE_DURATION), 10.0);
        EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED), 600.0);
    }
}

TEST_F(Lighting, ACurrentEqualToTheStoredDesiredOneStillReachesTheHardware)
{
    DescribeHead();
    Set(KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_CONTINUOUS);
    Set<double>(KRO_ATTR_LIGHTING_CURRENT, 300.0);
    Set<double>(KRO_ATTR_LIGHTING_DESIRED_CURRENT, 200.0);
    Start();
    EXPECT_EQ(Level(), kLevel300);
    // The desired current is already stored as 200, but 300 is being driven, so the write has to
    // be decided by the level in force and not by the stored value.
    EXPECT_EQ(Set<double>(KRO_ATTR_LIGHTING_CURRENT, 200.0), KRO_SUCCESS);
    EXPECT_EQ(Level(), kLevel200);
}

TEST_F(Lighting, AStrobeOutputSlowsAFreeRunAndYieldsToAFixedRate)
{
    Start();
    const auto routeOf = [](uint32_t offset) {
        return sim::Camera().WritesTo(Registers::ThirdGenTriggerMap::WindowOffset + offset);
    };
    ExpectRefused(KRO_ATTR_LIGHTING_EXT_STROBE_24V, KRO_STROBE_FALLING, KRO_ERR_INVALID_STROBE_MODE);
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_EXT_STROBE_24V, KRO_STROBE_RISING), KRO_SUCCESS);
    EXPECT_NE(routeOf(Registers::ThirdGenTriggerMap::LightingStrobe24V::Offset), Words{});
    EXPECT_EQ(routeOf(Registers::ThirdGenTriggerMap::LightingStrobe5V::Offset), Words{});
    EXPECT_NEAR(FramePeriod(), 4.99708 + kFrameOverhead + kReadout, 2 * kTick);

    // The output is switched off first, because with it a frame takes about 21.6 ms, more than the
    // 16.7 ms at 60 frames a second.
    EXPECT_EQ(Set(KRO_ATTR_LIGHTING_EXT_STROBE_24V, KRO_STROBE_OFF), KRO_SUCCESS);
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, 60.0), KRO_SUCCESS);
    ExpectRefused(KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, KRO_STROBE_RISING, KRO_ERR_INVALID_FRAME_RATE);
}

TEST_F(Lighting, ANamedHeadBringsLimitsThatCannotBeChanged)
{
    Status status = KRO_SUCCESS;
    const auto name = Board().GetAttributeValue<String>(KRO_ATTR_INTERFACE_NAME, status);
    WriteTextFile(GetInterfaceFileDirectory(status) + "/" + name + ".zld", "[Lumo::Ring::Red::A]\n"
                                                                           "MaximumCurrentContinuous = 120\n"
                                                                           "MaximumDutyCycleStrobed = 10\n"
                                                                           "LightingCurvePoints = (2,500)\n");
    EXPECT_EQ(Set<String>(KRO_ATTR_LIGHTING_HEAD, "Lumo::Bar::Red::A"), KRO_ERR_LIGHT_HEAD_NOT_FOUND);
    EXPECT_EQ(Set<String>(KRO_ATTR_LIGHTING_HEAD, "Lumo::Ring::Red::A"), KRO_SUCCESS);
    EXPECT_EQ(Get<String>(KRO_ATTR_LIGHTING_HEAD), "Lumo::Ring::Red::A");
    // These writes change nothing while a head is named: the values read below are those of the
    // file, with (2,500) as duration and strobed current.
    DescribeHead();
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS), 120.0);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE), 10.0);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_MAX_STROBE_DURATION), 2.0);
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED), 500.0);

    EXPECT_EQ(Set<String>(KRO_ATTR_LIGHTING_HEAD, "OTHER"), KRO_SUCCESS);
    EXPECT_EQ(Get<String>(KRO_ATTR_LIGHTING_HEAD), "");
    EXPECT_EQ(Get<double>(KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS), 50.0);
}

/// The strobed head of StrobedLighting, set through the C interface, and a ring set up but not started.
class StrobedRing : public OpenCamera {
protected:
    void SetUpRing(double current, double rampUp)
    {
        for (const Setting& setting : strobedHead)
            Set(setting.id, setting.value);
        // The mode is a word, so it bypasses the helper, which passes a double.
        ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED), KRO_SUCCESS);
        Set(KRO_ATTR_LIGHTING_CURRENT, current);
        Set(KRO_ATTR_LIGHTING_RAMPUP_DELAY, rampUp);
        void* buffers[2] = {};
        // The last argument leaves the ring set up without starting it. A failed ASSERT ends this
        // helper but not the test that called it.
        ASSERT_EQ(kroRingSetup(session, 2, buffers, 0, false), KRO_SUCCESS);
    }

    void Set(uint32_t id, double value)
    {
        EXPECT_EQ(kroSetAttribute2(session, id, value), KRO_SUCCESS) << std::hex << id << " " << value;
    }

    double GetReal(uint32_t id) const
    {
        double value = 0.0;
        EXPECT_EQ(kroGetAttribute(session, id, &value), KRO_SUCCESS) << std::hex << id;
        return value;
    }

    static uint32_t RampUpSteps()
    {
        return sim::Camera().Peek(Registers::ThirdGenFPGA::ExposureCounterLightingRampUpWidth::Offset);
    }
    static uint8_t Level() { return sim::Camera().Lighting().level; }

    /// The share of the time that the strobe takes at 19 frames a second, on the hardware's line.
    static double StrobedLimit(uint32_t rampUpSteps)
    {
        // The 20 ms exposure is 641 whole steps and a rest, 20.00428 ms.
        const double exposure = 641 * kStep + 0.00508;
        const double duty = (exposure + rampUpSteps * kStep) * 19.0 / 1000.0 * 100.0;
        // With 5 steps the share is 38.3 % and the full 800 are allowed; with 255 it is 53.1 %,
        // which leaves 712.5.
        return duty < 40.0 ? 800.0 : 800.0 - (duty - 40.0) * 400.0 / 60.0;
    }

    static constexpr double kStep = 0.0312;
    static constexpr uint32_t kLongestRampUp = 255;
    static constexpr uint32_t kShortestRampUp = 5;
};

TEST_F(StrobedRing, ARampUpChangedAfterTheSetUpReachesTheCameraWithTheCurrentThatItAllows)
{
    SetUpRing(KRO_LIGHTING_CURRENT_AUTOMATIC, kShortestRampUp * kStep);
    EXPECT_EQ(RampUpSteps(), kShortestRampUp);
    EXPECT_EQ(Level(), LevelOf(780.0));

    // No start follows, so the new width and the lower level have to be sent by this call.
    Set(KRO_ATTR_LIGHTING_RAMPUP_DELAY, kLongestRampUp * kStep);
    EXPECT_NEAR(GetReal(KRO_ATTR_LIGHTING_MAX_CURRENT), StrobedLimit(kLongestRampUp), 0.01);
    EXPECT_EQ(RampUpSteps(), kLongestRampUp);
    EXPECT_EQ(Level(), LevelOf(StrobedLimit(kLongestRampUp)));

    Set(KRO_ATTR_LIGHTING_RAMPUP_DELAY, kShortestRampUp * kStep);
    EXPECT_EQ(RampUpSteps(), kShortestRampUp);
    EXPECT_EQ(Level(), LevelOf(780.0));
}

TEST_F(StrobedRing, TheFullCurrentThatAShorterRampUpAllowsIsDrivenWithTheShorterStrobe)
{
    // 700 is within the 712.5 that the longest ramp-up allows, so the set-up succeeds.
    SetUpRing(700.0, kLongestRampUp * kStep);
    EXPECT_EQ(RampUpSteps(), kLongestRampUp);

    Set(KRO_ATTR_LIGHTING_RAMPUP_DELAY, kShortestRampUp * kStep);
    EXPECT_EQ(GetReal(KRO_ATTR_LIGHTING_MAX_CURRENT), 800.0);
    // Had the long width stayed in the camera, 800 would be above the 712.5 allowed for it.
    EXPECT_EQ(RampUpSteps(), kShortestRampUp);
    Set(KRO_ATTR_LIGHTING_CURRENT, 800.0);
    EXPECT_EQ(Level(), LevelOf(800.0));
    EXPECT_EQ(RampUpSteps(), kShortestRampUp) << "the full current needs the short strobe";
    EXPECT_EQ(kroSessionStartAcquisition(session), KRO_SUCCESS) << "the ring is still set up";
}

TEST_F(StrobedRing, ARampUpThatTheCameraFailsToTakeLeavesTheStrobeInForce)
{
    using Registers::ThirdGenFPGA::Sentech::AFEConfig;
    SetUpRing(KRO_LIGHTING_CURRENT_AUTOMATIC, kShortestRampUp * kStep);
    // The front end is held not ready, so the change fails in the camera and not in a check of its
    // value. Attribute, width and level must then agree on the old strobe.
    sim::Camera().HoldBits(AFEConfig::Offset, AFEConfig::Ready, 0);
    EXPECT_EQ(kroSetAttribute2(session, KRO_ATTR_LIGHTING_RAMPUP_DELAY, kLongestRampUp * kStep),
              KRO_ERR_FRONT_END_NOT_READY);
    EXPECT_NEAR(GetReal(KRO_ATTR_LIGHTING_RAMPUP_DELAY), kShortestRampUp * kStep, 1e-9);
    EXPECT_EQ(RampUpSteps(), kShortestRampUp);
    EXPECT_EQ(Level(), LevelOf(780.0));
}

/// Whole numbers are drawn for the attributes of words. A row that comes twice is drawn twice as often, and a
/// partial scan is often turned off, as binning with one cannot start.
struct RandomChange {
    uint32_t id;
    double lowest;
    double highest;
    bool whole = false;
};
// The ranges reach beyond what some settings accept, such as a ramp-up of 8.5 ms, so refusals are
// tried as well. The second mode row leaves out 0 and keeps the lighting on more often.
constexpr RandomChange randomChanges[] = {
    {KRO_ATTR_FRAME_RATE, 5.0, 40.0},
    {KRO_ATTR_FRAME_RATE, 5.0, 40.0},
    {KRO_ATTR_FRAME_RATE_INTERNAL, 5.0, 40.0},
    {KRO_ATTR_FIXED_FRAME_RATE_MODE, 0, 1, true},
    {KRO_ATTR_SENSOR_EXPOSURE, 1.0, 30.0},
    {KRO_ATTR_SENSOR_EXPOSURE, 1.0, 30.0},
    {KRO_ATTR_LIGHTING_RAMPUP_DELAY, 0.1, 8.5},
    {KRO_ATTR_LIGHTING_MODE, 0, 2, true},
    {KRO_ATTR_LIGHTING_MODE, 1, 2, true},
    {KRO_ATTR_LIGHTING_EXT_STROBE_5V_TTL, 0, 2, true},
    {KRO_ATTR_LIGHTING_EXT_STROBE_24V, 0, 1, true},
    {KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS, 50.0, 400.0},
    {KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED, 300.0, 800.0},
    {KRO_ATTR_LIGHTING_MAX_STROBE_DURATION, 5.0, 40.0},
    {KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE, 40.0, 100.0},
    {KRO_ATTR_LIGHTING_CURRENT, 50.0, 500.0},
    {KRO_ATTR_LIGHTING_DESIRED_CURRENT, 0.0, 900.0},
    {KRO_ATTR_LIGHTING_DESIRED_CURRENT, 0.0, 900.0},
    {KRO_ATTR_SENSOR_BINNING, 0, 1, true},
    {KRO_ATTR_SENSOR_PARTIAL_SCAN, 0, 2, true},
    {KRO_ATTR_SENSOR_PARTIAL_SCAN, 0, 0, true},
};

/// A session whose lighting is changed at random, live and otherwise, with rings set up, started and stopped.
class LightingUnderRandomChanges : public OpenCamera {
protected:
    // The pacing is chosen in the constructor, which runs before SetUp opens the session.
    LightingUnderRandomChanges() { options.pacing = sim::Pacing::Stepped; }

    /// In one step out of this many the session is started, stopped or stepped instead of an attribute set.
    static constexpr int kChangesPerCall = 10;
    static constexpr const char* heads[] = {"Other", "Lumo::Spot::White::A", "Lumo::Ring::Red::A"};
    static constexpr uint32_t steps[] = {KRO_STATE_INITIALIZED, KRO_STATE_VALIDATED,
                                         KRO_STATE_BOARD_CONFIGURED, KRO_STATE_ACQUISITION_CONFIGURED};

    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone; the macro ends this
        // one too, so no unopened session is used.
        ASSERT_NO_FATAL_FAILURE(OpenCamera::SetUp());
        char name[256] = {};
        ASSERT_EQ(kroGetAttribute(interfaceId, KRO_ATTR_INTERFACE_NAME, name), KRO_SUCCESS);
        Status status = KRO_SUCCESS;
        // The heads have to be in the file before a random step selects one. The first has a curve
        // whose strobed limit falls as the strobe gets longer.
        WriteTextFile(GetInterfaceFileDirectory(status) + "/" + name + ".zld",
                      "[Lumo::Spot::White::A]\n"
                      "MaximumCurrentContinuous = 300\n"
                      "MaximumDutyCycleStrobed = 60\n"
                      "LightingCurvePoints = (1,700);(10,600);(30,450)\n"
                      "[Lumo::Ring::Red::A]\n"
                      "MaximumCurrentContinuous = 120\n"
                      "MaximumDutyCycleStrobed = 10\n"
                      "LightingCurvePoints = (2,500)\n");
    }

    /// Makes one change, and says which.
    std::string ChangeAtRandom()
    {
        // The result of the call goes into the text and is not checked: a refused change is a
        // valid step, and the light is judged afterwards.
        std::ostringstream done;
        // Most changes are made to a running session, which the other calls stop or drop, and which changes
        // in the lower states drop too.
        uint32_t state = 0;
        zkvorauGetExecutionState(session, &state);
        // This brings a session that is not running back in three steps out of ten; the others
        // change it as it is.
        if (state != KRO_STATE_RUNNING && std::bernoulli_distribution(0.3)(random_)) {
            void* buffers[2] = {};
            done << "ring set up and started: " << kroRingSetup(session, 2, buffers, 0, true);
            return done.str();
        }
        if (std::uniform_int_distribution<int>(0, kChangesPerCall - 1)(random_) != 0) {
            const RandomChange& change = randomChanges[std::uniform_int_distribution<size_t>(
                0, std::size(randomChanges) - 1)(random_)];
            const double value =
                std::uniform_real_distribution<double>(change.lowest, change.highest)(random_);
            // Rounding a number drawn from 0 to 2 gives 1 twice as often as 0 or 2, since the end
            // values have half the width.
            const auto word = static_cast<uint32_t>(std::lround(value));
            done << "set " << std::hex << change.id << std::dec << " to ";
            if (change.whole)
                done << word << ": " << kroSetAttribute2(session, change.id, word);
            else
                done << value << ": " << kroSetAttribute2(session, change.id, value);
            return done.str();
        }
        switch (std::uniform_int_distribution<int>(0, 5)(random_)) {
        case 0:
            done << "automatic current: "
                 << kroSetAttribute2(session, KRO_ATTR_LIGHTING_CURRENT, KRO_LIGHTING_CURRENT_AUTOMATIC);
            break;
        case 1: {
            const char* head = heads[std::uniform_int_distribution<size_t>(0, std::size(heads) - 1)(random_)];
            done << "head " << head << ": " << kroSetAttribute2(session, KRO_ATTR_LIGHTING_HEAD, head);
            break;
        }
        case 2: {
            void* buffers[2] = {};
            done << "ring set up and started: " << kroRingSetup(session, 2, buffers, 0, true);
            break;
        }
        case 3:
            done << "started: " << kroSessionStartAcquisition(session);
            break;
        case 4: {
            const uint32_t target =
                steps[std::uniform_int_distribution<size_t>(0, std::size(steps) - 1)(random_)];
            done << "to state " << std::hex << target << ": " << std::dec
                 << zkvorauChangeExecutionState(session, target);
            break;
        }
        default:
            done << "stopped: " << kroSessionStopAcquisition(session);
        }
        return done.str();
    }

    /// What the controller drives while it is armed.
    testing::AssertionResult LightIsWithinItsLimits() const
    {
        const sim::LightingState light = sim::Camera().Lighting();
        // A controller that is not armed passes, whatever level it still holds.
        if (!light.armed)
            return testing::AssertionSuccess();
        const uint32_t mode = Get(KRO_ATTR_LIGHTING_MODE);
        // Limits and level are compared as codes, because rounding a permitted current to a code
        // could otherwise look like exceeding it: 704 gives 83.97 and level 84.
        const uint8_t highest = CodeOf(GetReal(KRO_ATTR_LIGHTING_MAX_CURRENT));
        const uint8_t lowest = CodeOf(GetReal(KRO_ATTR_LIGHTING_MIN_CURRENT));
        // An armed controller needs a mode that is on, and its continuous flag has to match that
        // mode, since strobes may be brighter than steady light.
        if (mode == KRO_LIGHTING_OFF || light.continuous != (mode == KRO_LIGHTING_CONTINUOUS))
            return testing::AssertionFailure() << "lit in mode " << mode << " as if in the other";
        if (light.level > highest || light.level < lowest)
            return testing::AssertionFailure()
                   << "level " << int{light.level} << " outside " << int{lowest} << " to " << int{highest};
        return testing::AssertionSuccess();
    }

    double GetReal(uint32_t id) const
    {
        double value = 0.0;
        EXPECT_EQ(kroGetAttribute(session, id, &value), KRO_SUCCESS) << std::hex << id;
        return value;
    }

    /// The hardware's code for a current: 95 is the largest strobed current.
    static uint8_t CodeOf(double current)
    {
        // The cap is applied before the cast, as a number above 255 does not fit uint8_t: a limit
        // of 65535 would give more than 7000.
        return static_cast<uint8_t>(std::min(std::trunc(current / 800.0 * 5248.0 / 55.0 + 0.5), 95.0));
    }

    // The fixed seed repeats the same draws from the generator in each run, so a failure at one
    // step can be reproduced with the same standard library.
    std::mt19937 random_{18};
};

TEST_F(LightingUnderRandomChanges, TheHeadIsNeverDrivenAboveTheLimitInForce)
{
    constexpr int kChanges = 3000;
    for (int step = 0; step < kChanges; ++step) {
        const std::string change = ChangeAtRandom();
        // The check follows each change, and the first violation ends the test with the step and
        // the change that led to it.
        ASSERT_TRUE(LightIsWithinItsLimits()) << "after change " << step << ", " << change;
    }
}

} // namespace
} // namespace zkvora::test
