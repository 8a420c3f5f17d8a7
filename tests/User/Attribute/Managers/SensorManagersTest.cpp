/*
 * Checks which status codes, stored values and register writes follow when exposure, gain,
 * brightness, frame rate or triggers change on a simulated camera. A test typically calls Acquire,
 * sets attributes and compares the writes to a register with an exact list, so a superfluous write
 * fails as surely as a missing one. The state decides the outcome: a value that a running unit
 * refuses at once may be stored by a stopped one and reported at validation. A second fixture
 * repeats the timing and size checks on a larger sensor.
 */
#include "CameraFixture.h"
#include "User/TriggerDrive/TriggerSettings.h"

#include <cmath>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using enum ExecutionState;
using Sentech::AFEConfig;

class LiveSensor : public CameraFixture {
protected:
    // ASSERT_EQ returns from this helper only, so the calling test runs on after a failure here.
    void AddTrigger(const TriggerSettings& trigger)
    {
        ASSERT_EQ(StatusOf([&](Status& status) { Unit().SetTrigger(trigger, status); }), KRO_SUCCESS);
    }
};

TEST_F(LiveSensor, ExposureReachesItsCounterAndSlowsAFreeRun)
{
    EXPECT_NEAR(Get<double>(KRO_ATTR_SENSOR_EXPOSURE), 4.99708, 1e-9);
    EXPECT_EQ(Get<double>(KRO_ATTR_FRAME_RATE), 60.0);
    Acquire();

    // Exposure moves in steps of 0.0312 ms on top of a fixed 0.00508 ms. 641 steps give 19.9992 +
    // 0.00508 = 20.00428, the nearest to 20; the initial 4.99708 is 160 steps.
    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 20.0), KRO_SUCCESS);
    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 20.0), KRO_SUCCESS);
    // Two equal settings leave one entry: the second succeeds without writing the counter again.
    EXPECT_EQ(WritesTo<ExposureCounterWidth>(), Values{641});
    // The 16.67 ms period of 60 Hz cannot hold this exposure, so a free run lengthens its period
    // rather than refuse.
    EXPECT_NEAR(FramePeriod(), 20.00428 + kOverhead, 2 * kTick);
    EXPECT_EQ(WritesTo<AFEConfig>(), Values{});
    EXPECT_EQ(WritesTo<Lighting::Control>(), Values{});

    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 3000.0), KRO_SUCCESS) << "above the nominal maximum";
    EXPECT_EQ(State(), Running);
}

TEST_F(LiveSensor, ARefusedExposureChangesNothing)
{
    Acquire();
    // NaN compares false with every bound, so a check that only looks for values outside the range
    // would let it through.
    for (const double exposure : {0.0, -3.0, 70000.0, 1e300, double{NAN}})
        EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, exposure), KRO_ERR_INVALID_EXPOSURE) << exposure;
    Set<double>(KRO_ATTR_FRAME_RATE, 50.0);
    // Setting the rate has fixed the period at 20 ms. A fixed rate does not give way to a longer
    // exposure, hence an error about the rate and not the exposure.
    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 30.0), KRO_ERR_INVALID_FRAME_RATE);
    EXPECT_NEAR(Get<double>(KRO_ATTR_SENSOR_EXPOSURE), 4.99708, 1e-9);
    EXPECT_EQ(WritesTo<ExposureCounterWidth>(), Values{});
}

TEST_F(LiveSensor, GainAndBrightnessReachTheFrontEndWithinTheirRanges)
{
    constexpr uint32_t kGainOffset = 512;
    Acquire();
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 511), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 511), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 512), KRO_ERR_INVALID_GAIN);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BRIGHTNESS, 31), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BRIGHTNESS, 32), KRO_ERR_INVALID_BRIGHTNESS);
    // The offset turns gain 511 into 1023. The repeated 511 and both refused values must leave no
    // entry.
    EXPECT_EQ(WritesTo<AFEConfig>(),
              (Values{AFEConfig::SelectGain | (511 + kGainOffset), AFEConfig::SelectBrightness | 31}));

    // With the ready bit held at 0 the front end never accepts a value, and the attribute must go
    // on showing the last gain that was written.
    sim::Camera().HoldBits(AFEConfig::Offset, AFEConfig::Ready, 0);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 7), KRO_ERR_FRONT_END_NOT_READY);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 511u);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_BRIGHTNESS), 31u);
}

TEST_F(LiveSensor, AStoppedUnitStoresWhatItCannotTakeLive)
{
    Acquire();
    ASSERT_EQ(GoTo(Stopped), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 9), KRO_SUCCESS);
    EXPECT_EQ(State(), Stopped);
    // A value that cannot be applied is still stored, but the unit falls back to Initialized, and
    // the error appears on the next way up.
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 512), KRO_SUCCESS);
    EXPECT_EQ(State(), Initialized);
    EXPECT_EQ(GoTo(Validated), KRO_ERR_INVALID_GAIN);
}

TEST_F(LiveSensor, WritingTheFrameRateFixesIt)
{
    Acquire();
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, 25.0), KRO_SUCCESS);
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE));
    EXPECT_NEAR(FramePeriod(), 40.0, kTick / 2);

    // 0.011 Hz would need about 4.55e9 ticks of 0.00002 ms, more than 32 bits hold; 0.012 Hz needs
    // 4166666667 and fits.
    for (const double rate : {60.01, 0.011, 0.0, double{NAN}})
        EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, rate), KRO_ERR_INVALID_FRAME_RATE) << rate;
    EXPECT_EQ(Get<double>(KRO_ATTR_FRAME_RATE), 25.0);
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, 0.012), KRO_SUCCESS);
    EXPECT_EQ(WritesTo<TriggerDelayCounterDelay>().back(), 4166666666u);

    EXPECT_EQ(Set<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, false), KRO_SUCCESS);
    // Back in free run at 60 Hz: 833333.33 ticks are rounded up to 833334, and the register holds
    // one less.
    EXPECT_EQ(WritesTo<TriggerDelayCounterDelay>().back(), 833333u);
}

TEST_F(LiveSensor, AFixedRateIsCutToTheMaximumAndMayBeItsRoundedValue)
{
    Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 20.0);
    Acquire();
    const double maximum = Get<double>(KRO_ATTR_MAX_FRAME_RATE);
    EXPECT_NEAR(maximum, 1000 / (20.00428 + kOverhead), 1e-9);
    // The rate was still 60 Hz, but this exposure allows just under 50, so fixing the rate lowers
    // it to the maximum.
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, true), KRO_SUCCESS);
    EXPECT_EQ(Get<double>(KRO_ATTR_FRAME_RATE), maximum);
    // Rounding to six decimals can raise a value by up to 5e-7, so a maximum that was printed and
    // read back must be accepted.
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, maximum + 5e-7), KRO_SUCCESS);
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, maximum + 1e-5), KRO_ERR_INVALID_FRAME_RATE);
}

TEST_F(LiveSensor, ABufferTriggerTakesOverTheTiming)
{
    EXPECT_EQ(Get(KRO_ATTR_FRAMEWAIT_MSEC), 84333u);
    AddTrigger({.type = TriggerPinType::Software, .action = TriggerAction::Buffer, .delay = 100.0});
    EXPECT_EQ(Get(KRO_ATTR_FRAMEWAIT_MSEC), 1000u);
    // The trigger delay of 100 ms bounds the rate: 1000 / 100 = 10 Hz.
    EXPECT_EQ(Get<double>(KRO_ATTR_MAX_FRAME_RATE), 10.0);
    Acquire();

    // Accepted although far above the maximum, because the trigger sets the pace; the period
    // counter therefore stays unwritten below.
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, 500.0), KRO_SUCCESS);
    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 20.0), KRO_SUCCESS);
    EXPECT_EQ(WritesTo<ExposureCounterWidth>(), Values{641});
    EXPECT_EQ(WritesTo<TriggerDelayCounterDelay>(), Values{});

    // Writing false sends nothing, so the two writes together yield a single frame.
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_SEND_SOFTWARE_TRIGGER, false), KRO_SUCCESS);
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_SEND_SOFTWARE_TRIGGER, true), KRO_SUCCESS);
    WithoutBoard([] { sim::Camera().WaitUntilIdle(); });
    EXPECT_EQ(sim::Camera().FramesWritten(), 1u);
}

TEST_F(LiveSensor, ASoftwareTriggerMustHaveBeenConfigured)
{
    // Before acquisition the same write succeeds without any trigger; only the running unit
    // refuses it.
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_SEND_SOFTWARE_TRIGGER, true), KRO_SUCCESS);
    Acquire();
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_SEND_SOFTWARE_TRIGGER, true), KRO_ERR_NO_SOFTWARE_TRIGGER);
}

class LargeSensor : public CameraFixture {
protected:
    // GoogleTest runs the constructor before SetUp, so the choice of sensor is in place by then.
    LargeSensor() { options.sensor = sim::Sensor::Sxga; }
};

TEST_F(LargeSensor, AnExposureTooLongForThePeriodCounterIsRefused)
{
    Acquire();
    // A 32-bit count of 0.00002 ms ticks ends near 85899 ms. The period for 100000 ms does not
    // fit, while the one for 80000 ms does.
    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 100'000.0), KRO_ERR_INVALID_FRAME_RATE);
    EXPECT_EQ(WritesTo<ExposureCounterWidth>(), Values{});
    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 80'000.0), KRO_SUCCESS);
}

TEST_F(LargeSensor, ItsFiguresFollowItsSizeAndStep)
{
    EXPECT_EQ(Get<Rect>(KRO_ATTR_ACQWINDOW_RECT), Rect::Of({.width = 1280, .height = 1024}));
    EXPECT_EQ(Get<Rect>(KRO_ATTR_SYNC_RECT), Rect::Of({.width = 1360, .height = 1040}));
    // The step here is 0.0716 ms: one step plus 0.00508 gives this minimum, 27933 steps the
    // maximum, and three steps the ramp-up of 0.2148.
    EXPECT_NEAR(Get<double>(KRO_ATTR_SENSOR_EXPOSURE_MIN), 0.07668, 1e-9);
    EXPECT_NEAR(Get<double>(KRO_ATTR_SENSOR_EXPOSURE_MAX), 2000.00788, 1e-9);
    EXPECT_NEAR(Get<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY), 0.2148, 1e-9) << "two steps fall short";
}

} // namespace
} // namespace zkvora::test
