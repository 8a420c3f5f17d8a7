// The clock and interface actions, which set attributes when the unit initializes.

#include "ActionBuilders.h"
#include "support/BoardDouble.h"

namespace zkvora::test {
namespace {

using ClockAction = OpenedDouble;
using InterfaceAction = OpenedDouble;

TEST_F(ClockAction, SetsTheMasterClockFromItsNumericOwner)
{
    // The unit's stored attribute serves as the board's clock, which this camera does not have.
    Status status = 0;
    Board().GetAttributeMap().Insert(KRO_ATTR_MASTER_CLOCK, MakeStoredAttribute(Unit(), 0.0));
    const auto clock = [&] { return Board().GetAttributeValue<double>(KRO_ATTR_MASTER_CLOCK, status); };

    auto& rate = AddNumeric(Unit().GetCameraAttributes(), "Rate", -5);
    rate.SetMultiplier(2.0);
    auto& action = Add<CameraActionClock>(rate, CameraActionType::Clock);
    // While it is not bound, the action sets its fixed frequency and ignores the owner's value.
    action.fixedFrequency = 1e6;
    action.Initialize(status);
    EXPECT_EQ(clock(), 1e6);
    // Once bound, it takes the owner's raw value, -5. With useFormattedValue it takes the
    // displayed one, -5 * 2.0 = -10.
    action.UseBoundAttribute(true, status);
    action.Initialize(status);
    EXPECT_EQ(clock(), -5.0);
    action.useFormattedValue = true;
    // Going through a clone shows that the copied action keeps both its binding and the choice of
    // the displayed value.
    rate.Clone(&Unit(), status)->Initialize(status);
    EXPECT_EQ(clock(), -10.0);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(ClockAction, CannotBindToAListThatHasNoNumber)
{
    auto& action = Add<CameraActionClock>(Unit().GetDefaultActions(), CameraActionType::Clock);
    // The default actions are a list without a value of its own, so there is no number to bind to.
    // The refusal leaves the action unbound, and it prints a frequency instead of ValueFrequency.
    EXPECT_EQ(StatusOf([&](Status& s) { action.UseBoundAttribute(true, s); }), KRO_ERR_INVALID_FILE);
    EXPECT_EQ(Printed(action), "Action (Clock) {\n   Frequency (0.000000)\n}\n");
}

TEST_F(InterfaceAction, AppliesOnBoardsThatItsOwnMaskAccepts)
{
    Status status = 0;
    auto& action = Add<CameraActionInterface>(Unit().GetDefaultActions(), CameraActionType::Interface);
    action.AddSetting(KRO_ATTR_SENSOR_GAIN, 43, status);
    // The mask picks the bits that must agree. With 0xFF00 the low byte is ignored, so 0x9600
    // takes in all of 96xx, this unit's board included, while 0x9500 does not match it.
    action.SetInterfaceType({0x9500, 0xFF00});
    action.Initialize(status);
    EXPECT_NE(Get(KRO_ATTR_SENSOR_GAIN), 43u);

    action.SetInterfaceType({0x9600, 0xFF00});
    EXPECT_EQ(GoTo(ExecutionState::Initialized), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 43u);
    // The ignored low byte prints as xx.
    EXPECT_EQ(Printed(action), "Action (Interface, 96xx) {\n   SensorData {\n      Gain (43)\n   }\n}\n");
}

TEST_F(InterfaceAction, RefusesWrongTypesAndIndexes)
{
    auto& action = Add<CameraActionInterface>(Unit().GetDefaultActions(), CameraActionType::Interface);
    // A setting has to be added in the attribute's own type: a rectangle does not take a plain
    // number, nor a uint32_t attribute a Bool32.
    EXPECT_EQ(StatusOf([&](Status& s) { action.AddSetting(KRO_ATTR_ACQWINDOW_RECT, 1, s); }),
              KRO_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(StatusOf([&](Status& s) { action.AddSettingBool32(KRO_ATTR_FRAMEWAIT_MSEC, true, s); }),
              KRO_ERR_UNKNOWN_ATTRIBUTE);
    // Both additions were refused, so not even index 0 exists.
    EXPECT_EQ(StatusOf([&](Status& s) { action.GetKey(0, s); }), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(StatusOf([&](Status& s) { action.AddOldStyleTapPosition(8, 1, s); }), KRO_ERR_INVALID_ARGUMENT);
}

} // namespace
} // namespace zkvora::test
