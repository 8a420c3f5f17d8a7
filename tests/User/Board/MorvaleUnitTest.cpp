/*
 * These tests drive the smart camera's acquisition unit through a board double and check the
 * numbers it derives for timing, gain, triggers and strobed lighting. Each test overrides
 * attributes or loads a LightRecord, then reads the result back from the unit or from the record
 * meant for the kernel. Light records pass two gates: loading refuses a malformed record and keeps
 * the former one, while the step to Validated refuses values out of range. The lighting tests
 * therefore share Head(), a good record that they load as it is or spoil in one place.
 */
#include "Shared/Eeprom.h"
#include "Shared/Records/ConfigurationData.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/TriggerDrive/TriggerSettings.h"
#include "support/BoardDouble.h"
#include "support/Paths.h"

#include <cmath>
#include <cstring>

namespace zkvora::test {
namespace {

using enum ExecutionState;
using enum LightingCoercion;

// Between its two points the curve falls by 100 for each unit of duration, so a strobe of 2.0 may
// draw 900 - 100 = 800. The continuous maximum of 100 is what remains once the curve or the duty
// cycle of 50 no longer permits strobing.
LightRecord Head()
{
    LightRecord head{};
    head.maximumCurrentContinuous = 100.0;
    head.maximumDutyCycleStrobed = 50.0;
    head.curvePoints[0] = {1.0, 900.0};
    head.curvePoints[1] = {5.0, 500.0};
    head.curvePointCount = 2;
    return head;
}

class MorvaleUnit : public OpenedDouble {
protected:
    void PrepareCamera() override
    {
        // The gain offset comes from the camera's EEPROM. A distinctive value makes it visible in
        // the kernel record, where a gain of 5 must arrive as 0x0102 + 5 = 0x0107.
        sim::Camera().SetEeprom16(static_cast<uint32_t>(EepromOffset::GainOffset), 0x0102);
    }

    Status Load(const LightRecord& head)
    {
        return StatusOf([&](Status& status) { Unit().LoadLightingLimits(head, status); });
    }

    void Override(uint32_t id, double value) { OverrideAttribute<double>(Unit(), id, value); }
};

TEST_F(MorvaleUnit, TimingFollowsTheSensorMode)
{
    EXPECT_NEAR(Unit().GetExposureMax(), 2000.01868, 1e-9);
    EXPECT_NEAR(Unit().GetModeFramePeriod(), 16.38, 1e-9);

    ASSERT_EQ(Set(KRO_ATTR_SENSOR_BINNING_INTERNAL, 1), KRO_SUCCESS);
    EXPECT_EQ(Unit().GetMaxFrameRate(), 114.0);
    // Both Sets succeed, yet the mode read back is kFullFrame, so binning and partial scan do not
    // add up to a mode of their own.
    ASSERT_EQ(Set(KRO_ATTR_SENSOR_PARTIAL_SCAN_INTERNAL, 1), KRO_SUCCESS);
    EXPECT_EQ(Unit().GetSensorMode(), kFullFrame);
}

TEST_F(MorvaleUnit, SettingsReachTheKernelInTheHardwaresUnits)
{
    Override(KRO_ATTR_SENSOR_EXPOSURE, 10.0);
    Override(KRO_ATTR_LIGHTING_RAMPUP_DELAY, 0.156);
    Override(KRO_ATTR_FRAME_RATE_INTERNAL, 60.0);
    OverrideAttribute(Unit(), KRO_ATTR_SENSOR_GAIN, 5);

    ConfigurationData data;
    ASSERT_EQ(StatusOf([&](Status& s) { Unit().GetConfigurationData(data, s); }), KRO_SUCCESS);
    // The steps of 320 and 5 agree on a step of about 0.031: 10.0 / 320 for the exposure and 0.156
    // / 5 for the ramp-up. The frame period fits 50,000,000 ticks a second: divided by 60 that is
    // 833333.3, and the expected count is the next whole one up.
    EXPECT_EQ(data.morvale.gain, 0x0107u);
    EXPECT_EQ(data.morvale.exposureSteps, 320u);
    EXPECT_EQ(data.morvale.rampUpSteps, 5u);
    EXPECT_EQ(data.morvale.framePeriodTicks, 833334u);
    EXPECT_EQ(data.morvale.exposureWindowMs, 10u);
}

TEST_F(MorvaleUnit, BufferTriggerOutranksAFixedFrameRate)
{
    EXPECT_EQ(Unit().GetFrameRateMode(), FrameRateMode::FreeRunning);
    ASSERT_EQ(Set<Bool32>(KRO_ATTR_FIXED_FRAME_RATE_MODE, true), KRO_SUCCESS);
    EXPECT_EQ(Unit().GetFrameRateMode(), FrameRateMode::Fixed);

    Status status = KRO_SUCCESS;
    // The fixed frame rate stays switched on here, so the change to Triggered shows precedence and
    // not merely a cleared attribute.
    Unit().SetTrigger({.type = TriggerPinType::Software, .action = TriggerAction::Buffer}, status);
    EXPECT_EQ(Unit().GetFrameRateMode(), FrameRateMode::Triggered);
}

TEST_F(MorvaleUnit, LargestStrobedCurrentIsTheLowerOfHeadAndHardware)
{
    Override(KRO_ATTR_LIGHTING_ABS_MAX_STROBED_CURRENT, 1000.0);
    Override(KRO_ATTR_LIGHTING_ABS_MAX_CONTINUOUS_CURRENT, 200.0);
    Override(KRO_ATTR_LIGHTING_ABS_MAX_STROBE_DUTY_CYCLE_AT_MAX_CURRENT, 20.0);
    Override(KRO_ATTR_LIGHTING_RAMPUP_DELAY, 0.25);
    OverrideAttribute(Unit(), KRO_ATTR_LIGHTING_MODE, KRO_LIGHTING_STROBED);
    ASSERT_EQ(Load(Head()), KRO_SUCCESS);

    struct Case {
        double duration;
        double frameRate;
        LightingLimit limit;
    };
    // Duty cycle is duration times frame rate. At 5.0 and 120 it is 60 percent, above the head's
    // 50, so only the continuous 100 is left; 6.0 lies past the last curve point and falls back
    // likewise. At 1.0 and 400 it is 40 percent: the head would allow 900, but a straight line
    // from 1000 at 20 percent to 200 at 100 percent gives 800, so the hardware decides.
    const Case cases[] = {
        {0.5, 10, {900, HeadLimit}},          {2.0, 10, {800, HeadLimit}},
        {5.0, 10, {500, HeadLimit}},          {6.0, 10, {100, StrobeBeyondCurve}},
        {5.0, 120, {100, DutyCycleExceeded}}, {1.0, 400, {800, HardwareMaximum}},
    };
    for (const Case& c : cases) {
        // The strobe lasts for the exposure plus the ramp-up delay, so the 0.25 set above is taken
        // off to make the whole strobe last c.duration.
        Override(KRO_ATTR_SENSOR_EXPOSURE, c.duration - 0.25);
        Override(KRO_ATTR_FRAME_RATE_INTERNAL, c.frameRate);
        Status status = KRO_SUCCESS;
        EXPECT_NEAR(Unit().GetLightingMaxCurrent(status), c.limit.current, 1e-9) << c.duration;
        EXPECT_EQ(Unit().GetLightingCoercion(), c.limit.coercion) << c.duration;
    }
    EXPECT_EQ(Unit().CalcStrobedCurrentLimit(500.0), 48u);
    EXPECT_EQ(Unit().CalcStrobedCurrentLimit(5000.0), 95u);
}

TEST_F(MorvaleUnit, UnusableRecordLeavesTheOldOneInForce)
{
    ASSERT_EQ(Load(Head()), KRO_SUCCESS);
    void (*const defects[])(LightRecord&) = {
        [](LightRecord& head) { head.curvePointCount = 0; },
        [](LightRecord& head) { head.curvePointCount = 33; },
        [](LightRecord& head) { head.algorithm = 1; },
        [](LightRecord& head) { std::strcpy(head.binaryBlob, "303000000000"); },
    };
    for (const auto spoil : defects) {
        LightRecord head = Head();
        // 77 differs from the 100 already in force, so even a partly adopted record would show in
        // the last check.
        head.maximumCurrentContinuous = 77.0;
        spoil(head);
        // Each round climbs to Validated again, because the refused load drops the unit to
        // Initialized. That the climb succeeds also shows that the former record is still usable.
        ASSERT_EQ(GoTo(Validated), KRO_SUCCESS);
        EXPECT_EQ(Load(head), KRO_ERR_INVALID_LIGHT_RECORD);
        EXPECT_EQ(State(), Initialized);
        EXPECT_EQ(Unit().GetLightRecord().maximumCurrentContinuous, 100.0);
    }
}

TEST_F(MorvaleUnit, ValidationRefusesLimitsThatMakeNoSense)
{
    const std::pair<void (*)(LightRecord&), Status> defects[] = {
        {[](LightRecord& h) { h.maximumCurrentContinuous = -1; }, KRO_ERR_INVALID_LIGHT_CONTINUOUS_CURRENT},
        {[](LightRecord& h) { h.maximumDutyCycleStrobed = 101; }, KRO_ERR_INVALID_LIGHT_DUTY_CYCLE},
        {[](LightRecord& h) { h.curvePoints[0].x = -1; }, KRO_ERR_INVALID_LIGHT_STROBE_DURATION},
        {[](LightRecord& h) { h.curvePoints[1].y = -1; }, KRO_ERR_INVALID_LIGHT_STROBE_CURRENT},
    };
    for (const auto& [spoil, refusal] : defects) {
        LightRecord head = Head();
        spoil(head);
        // Loading accepts these values, since the record is well formed; only the walk to
        // Validated compares them with their ranges, and each kind of value has its own error
        // code.
        ASSERT_EQ(Load(head), KRO_SUCCESS);
        EXPECT_EQ(GoTo(Validated), refusal);
    }
}

TEST_F(MorvaleUnit, HeadIsLoadedFromTheInterfacesLightFile)
{
    const auto load = [&](const char* name) {
        return StatusOf([&](Status& s) { Unit().LoadLightingConfiguration(name, s); });
    };
    EXPECT_EQ(load("Acme::Ring::Red::1"), KRO_ERR_LIGHT_HEAD_NOT_FOUND);

    Status status = KRO_SUCCESS;
    // The light file is looked up in the interface file directory under the interface's name with
    // the ending .zld, so the same head name that failed above is found once this file exists.
    WriteTextFile(GetInterfaceFileDirectory(status) + "/" +
                      Board().GetAttributeValue<std::string>(KRO_ATTR_INTERFACE_NAME, status) + ".zld",
                  "[Acme::Ring::Red::1]\nMaximumCurrentContinuous = 321\nLightingCurvePoints = (1,400)\n");
    // The section is found although the case differs. The failed lookup that follows must leave
    // the loaded 321 untouched.
    EXPECT_EQ(load("acme::ring::red::1"), KRO_SUCCESS);
    EXPECT_EQ(load("Acme::Ring::Red::2"), KRO_ERR_LIGHT_HEAD_NOT_FOUND);
    EXPECT_EQ(Unit().GetLightRecord().maximumCurrentContinuous, 321.0);

    EXPECT_EQ(load(""), KRO_SUCCESS);
    EXPECT_EQ(Unit().GetLightRecord().maximumCurrentContinuous, Get<double>(KRO_ATTR_LIGHTING_MIN_CURRENT));
}

} // namespace
} // namespace zkvora::test
