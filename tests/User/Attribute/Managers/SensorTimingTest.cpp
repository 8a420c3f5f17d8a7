#include "LiveCamera.h"
#include "User/TriggerDrive/TriggerSettings.h"

namespace zkvora::test {
namespace {

using AFE = FPGA::Sentech::AFEConfig;

class SensorTiming : public LiveCamera {
protected:
    void AddTrigger(const TriggerSettings& trigger)
    {
        ASSERT_EQ(StatusOf([&](Status& status) { Unit().SetTrigger(trigger, status); }), KRO_SUCCESS);
    }
};

class LargeSensorTiming : public LiveCamera {
    void PrepareCamera() override
    {
        sim::Configure({.sensor = sim::Sensor::Sxga, .pacing = sim::Pacing::Stepped});
    }
};

TEST_F(SensorTiming, ExposureIsCountedInWholeSteps)
{
    EXPECT_DOUBLE_EQ(Get<double>(KRO_ATTR_SENSOR_EXPOSURE), 4.99708);
    EXPECT_DOUBLE_EQ(Get<double>(KRO_ATTR_SENSOR_EXPOSURE_MIN), 0.03628);
    EXPECT_DOUBLE_EQ(Get<double>(KRO_ATTR_SENSOR_EXPOSURE_MAX), 2000.01868);
    EXPECT_DOUBLE_EQ(Get<double>(KRO_ATTR_SENSOR_EXPOSURE_INC), 0.0312);
}

TEST_F(SensorTiming, ANegativeExposureReadsBackAsSetAndFailsValidation)
{
    for (const double exposure : {-1.0, -0.01, -1e12}) {
        ASSERT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, exposure), KRO_SUCCESS);
        EXPECT_EQ(Get<double>(KRO_ATTR_SENSOR_EXPOSURE), exposure);
        EXPECT_EQ(GoTo(ExecutionState::Validated), KRO_ERR_INVALID_EXPOSURE) << exposure;
    }
}

TEST_F(SensorTiming, ALiveExposureRetimesAFreeRunningSensor)
{
    Start();
    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 5.0), KRO_SUCCESS);
    EXPECT_TRUE(sim::Camera().Writes().empty()) << "the present value";

    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 20.0), KRO_SUCCESS);
    EXPECT_EQ(Written<FPGA::ExposureCounterWidth>(), Words{641});
    EXPECT_NEAR(FramePeriod(), 20.00428 + kFrameOverhead, 2 * kTick);
    EXPECT_EQ(Written<AFE>(), Words{});
    EXPECT_EQ(Written<FPGA::Lighting::Control>(), Words{});

    ExpectRefused<double>(KRO_ATTR_SENSOR_EXPOSURE, 0.0, KRO_ERR_INVALID_EXPOSURE);
    EXPECT_EQ(State(), ExecutionState::Running);
}

TEST_F(LargeSensorTiming, AnExposureWhoseFramePeriodWouldOverflowIsRefused)
{
    EXPECT_DOUBLE_EQ(Get<double>(KRO_ATTR_LIGHTING_RAMPUP_DELAY), 0.2148);
    EXPECT_EQ(Get<double>(KRO_ATTR_FRAME_RATE), 13.0);
    Start();
    ExpectRefused<double>(KRO_ATTR_SENSOR_EXPOSURE, 90000.0, KRO_ERR_INVALID_FRAME_RATE);
    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 83000.0), KRO_SUCCESS);
    EXPECT_NEAR(FramePeriod(), 83000.0, 0.5);
}

TEST_F(SensorTiming, GainAndBrightnessGoLiveEachOnItsOwn)
{
    Start();
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 511), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 511), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_BRIGHTNESS, 31), KRO_SUCCESS);
    EXPECT_EQ(Written<AFE>(), (Words{AFE::SelectGain | (511 + 512), AFE::SelectBrightness | 31}));
    EXPECT_EQ(Written<FPGA::ExposureCounterWidth>(), Words{});

    ExpectRefused(KRO_ATTR_SENSOR_GAIN, 512, KRO_ERR_INVALID_GAIN);
    ExpectRefused(KRO_ATTR_SENSOR_BRIGHTNESS, 32, KRO_ERR_INVALID_BRIGHTNESS);
}

TEST_F(SensorTiming, AGainThatTheHardwareDoesNotTakeIsRolledBack)
{
    Start();
    sim::Camera().HoldBits(AFE::Offset, AFE::Ready, 0);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 100), KRO_ERR_FRONT_END_NOT_READY);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 0u);
}

TEST_F(SensorTiming, AFixedRateAndTheExposureLimitEachOther)
{
    Start();
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, 50.0), KRO_SUCCESS);
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE));
    EXPECT_DOUBLE_EQ(FramePeriod(), 20.0);
    ExpectRefused<double>(KRO_ATTR_FRAME_RATE, 61.0, KRO_ERR_INVALID_FRAME_RATE);
    ExpectRefused<double>(KRO_ATTR_SENSOR_EXPOSURE, 30.0, KRO_ERR_INVALID_FRAME_RATE);

    EXPECT_EQ(Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 10.0), KRO_SUCCESS);
    EXPECT_EQ(Written<FPGA::TriggerDelayCounterDelay>(), Words{});

    EXPECT_EQ(Set<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, false), KRO_SUCCESS);
    EXPECT_EQ(Written<FPGA::TriggerDelayCounterDelay>(), Words{833334 - 1});
}

TEST_F(SensorTiming, AFixedRateWaitsForTheFixedRateMode)
{
    Start();
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE_INTERNAL, 30.0), KRO_SUCCESS);
    EXPECT_TRUE(sim::Camera().Writes().empty());
    EXPECT_EQ(Get<double>(KRO_ATTR_FRAME_RATE), 60.0);

    EXPECT_EQ(Set<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, true), KRO_SUCCESS);
    EXPECT_EQ(Written<FPGA::TriggerDelayCounterDelay>(), Words{1666667 - 1});
    EXPECT_EQ(Get<double>(KRO_ATTR_FRAME_RATE), 30.0);
}

TEST_F(SensorTiming, TurningTheFixedRateOnLowersItToTheMaximum)
{
    Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 20.0);
    Start();
    const auto maximum = Get<double>(KRO_ATTR_MAX_FRAME_RATE);
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, true), KRO_SUCCESS);
    EXPECT_EQ(Written<FPGA::TriggerDelayCounterDelay>().size(), 1u);
    Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 5.0);
    EXPECT_EQ(Get<double>(KRO_ATTR_FRAME_RATE), maximum);
}

TEST_F(SensorTiming, TriggersDecideTheTimeOutAndTheMaximumRate)
{
    Set(KRO_ATTR_FRAMEWAIT_MSEC, 250);
    EXPECT_EQ(Get(KRO_ATTR_FRAMEWAIT_MSEC), 84333u);
    AddTrigger(
        {.type = TriggerPinType::IsolatedInput, .number = 1, .action = TriggerAction::EndOfAcquisition});
    EXPECT_EQ(Get(KRO_ATTR_FRAMEWAIT_MSEC), 84333u);

    TriggerSettings perFrame{
        .type = TriggerPinType::IsolatedInput, .action = TriggerAction::Buffer, .delay = 100.0};
    AddTrigger(perFrame);
    EXPECT_EQ(Get(KRO_ATTR_FRAMEWAIT_MSEC), 250u);
    EXPECT_EQ(Get<double>(KRO_ATTR_MAX_FRAME_RATE), 10.0);

    perFrame.units = TriggerDelayUnits::ScaledEncoder;
    AddTrigger(perFrame);
    EXPECT_EQ(Get<double>(KRO_ATTR_MAX_FRAME_RATE), 60.0);
}

TEST_F(SensorTiming, TheSoftwareTriggerTakesOneFrameIfItWasConfigured)
{
    Start();
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_SEND_SOFTWARE_TRIGGER, true), KRO_ERR_NO_SOFTWARE_TRIGGER);
    ASSERT_EQ(GoTo(ExecutionState::Initialized), KRO_SUCCESS);

    AddTrigger({.type = TriggerPinType::Software, .action = TriggerAction::Buffer});
    Start();
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, 1000.0), KRO_SUCCESS);
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_SEND_SOFTWARE_TRIGGER, false), KRO_SUCCESS);
    EXPECT_TRUE(sim::Camera().Writes().empty());

    EXPECT_EQ(Set<Bool32>(KRO_ATTR_SEND_SOFTWARE_TRIGGER, true), KRO_SUCCESS);
    sim::Camera().WaitUntilIdle();
    EXPECT_EQ(Get(KRO_ATTR_FRAME_COUNT), 1u);
}

TEST_F(SensorTiming, TheLowestRateStillFitsThePeriodCounter)
{
    Start();
    EXPECT_EQ(Set<double>(KRO_ATTR_FRAME_RATE, Get<double>(KRO_ATTR_MIN_FRAME_RATE)), KRO_SUCCESS);
    EXPECT_EQ(Written<FPGA::TriggerDelayCounterDelay>().back(), 4166666667u - 1);
    ExpectRefused<double>(KRO_ATTR_FRAME_RATE, 0.0, KRO_ERR_INVALID_FRAME_RATE);
}

TEST_F(SensorTiming, AStoppedUnitStoresWhatItCannotTakeLive)
{
    using enum ExecutionState;
    Start();
    ASSERT_EQ(GoTo(Stopped), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 9), KRO_SUCCESS);
    EXPECT_EQ(State(), Stopped);
    EXPECT_EQ(Set(KRO_ATTR_SENSOR_GAIN, 512), KRO_SUCCESS);
    EXPECT_EQ(State(), Initialized);
    EXPECT_EQ(GoTo(Validated), KRO_ERR_INVALID_GAIN);
}

} // namespace
} // namespace zkvora::test
