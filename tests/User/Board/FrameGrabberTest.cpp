// A third-generation unit with the triggers, the cable and the onboard memory that the smart camera lacks.

#include "Kernel/Units/Interrupt/InterruptUnit.h"
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraAttributes/CameraActionSerial.h"
#include "User/TriggerDrive/AcquisitionTrigger.h"
#include "support/OpenedFrameGrabber.h"

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using enum ExecutionState;

class FrameGrabberUnit : public UnitDouble {
public:
    using UnitDouble::UnitDouble;

private:
    // Names the third-generation class directly, so the trigger comes from there and not from
    // UnitDouble.
    std::unique_ptr<AcquisitionTrigger> CreatePrototypeAcquisitionTrigger() override
    {
        return VORAAcqUnitThirdGen::CreatePrototypeAcquisitionTrigger();
    }
    // Makes validation reject a buffer trigger together with a buffer list trigger.
    bool SupportsSimultaneousBufferAndBufListTrigger() const override { return false; }
};

class FrameGrabberBoard : public BoardDouble {
public:
    using BoardDouble::BoardDouble;

private:
    // The only difference from the plain double: the units of this board are the ones defined
    // above.
    std::unique_ptr<VORAAcqUnit> CreateAcqUnit(uint32_t unitNumber, Status& status) override
    {
        return std::make_unique<FrameGrabberUnit>(*this, GetDeviceHandle(), unitNumber, status);
    }
};

class FrameGrabber : public OpenedFrameGrabber {
protected:
    BoardRef Open(Status& status) override
    {
        // The fake has to be inserted before the search by its serial number can find it.
        fake.Insert();
        const VORADeviceHandle device = FindDevice(fake.serialNumber, GetDeviceMode::Take, status);
        const auto create = [&](Status& own) {
            return std::make_unique<FrameGrabberBoard>(device, BoardDouble::FrameGrabberInfo(), own);
        };
        // No open board ever matches, so each open builds a new one through `create`.
        BoardRef board = VORABoard::Open(
            0, [](const VORABoard&) { return false; }, create, status);
        OverrideAttribute(board.GetAcqUnit(), KRO_ATTR_TEST_IMAGE_TYPE, 0);
        ShowVideo(true);
        return board;
    }

    void ShowVideo(bool present)
    {
        // Detection is reported as done in both cases, so a missing picture reads as "no video"
        // and not as a detection still under way.
        bus.Hold(InUnit(0, DatapathStatus::Offset),
                 DatapathStatus::DetectionDone | (present ? DatapathStatus::VideoPresent : 0));
    }

    void SetTrigger(uint32_t line, TriggerAction action)
    {
        const TriggerSettings trigger{.type = TriggerPinType::External, .number = line, .action = action};
        ASSERT_EQ(StatusOf([&](Status& s) { Unit().SetTrigger(trigger, s); }), KRO_SUCCESS);
    }
};

TEST_F(FrameGrabber, BufferAndBufferListTriggersExcludeEachOther)
{
    SetTrigger(0, TriggerAction::Buffer);
    EXPECT_EQ(GoTo(Validated), KRO_SUCCESS);
    SetTrigger(1, TriggerAction::BufferList);
    ConfigureRing(2);
    // Each trigger is fine by itself, as the first validation shows. Together they are refused,
    // and the unit falls back from Validated to Initialized without a buffer list.
    EXPECT_EQ(GoTo(Validated), KRO_ERR_INVALID_TRIGGER_ACTION);
    EXPECT_EQ(State(), Initialized);
    EXPECT_FALSE(Unit().GetBufferList());
}

TEST_F(FrameGrabber, StopTriggerEndsEveryRunOfARingWhenTheEngineHasStopped)
{
    SetTrigger(0, TriggerAction::EndOfAcquisition);
    ConfigureRing(2);
    Unit().lastBuffer = BufferNumber(5);
    UserModeInterrupt& events = fake.device->GetUnit<InterruptUnit>()->GetUserModeInterrupt();

    // The second run is stopped by its caller, which must free both watchers for the third.
    for (const bool triggered : {true, false, true}) {
        ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
        if (triggered) {
            // Stands in for the hardware's report that the engine has stopped, which is what ends
            // a triggered run. A ring would otherwise go on without end.
            events.SetAcquisitionEngineStopped(0, /*primary*/ false);
            EXPECT_EQ(
                StatusOf([&](Status& s) { Unit().WaitForAcquisitionDone(KRO_SIGNAL_STATE_HIGH, 30'000, s); }),
                KRO_SUCCESS);
            // The wait can return before the state has changed, so the transition is awaited
            // before the check below.
            Unit().AwaitTransition();
        } else {
            EXPECT_EQ(GoTo(Stopped), KRO_SUCCESS);
        }
        EXPECT_EQ(State(), Stopped);
    }
}

TEST_F(FrameGrabber, CameraIsPoweredOnRequestOrByItsBitMapping)
{
    bus.Hold(InUnit(0, BitstreamCameraCapabilities::Offset),
             BitstreamCameraCapabilities::PowerOverCameraLink);
    const auto isPoweredWith = [&](bool requested, uint32_t bitMapping) {
        // Going down first matters: the power is decided on the way up to Initialized, so new
        // attribute values take effect only when that step runs again.
        EXPECT_EQ(GoTo(Preinitialized), KRO_SUCCESS);
        OverrideAttribute<Bool32>(Unit(), KRO_ATTR_POCL_ENABLE_INTERNAL, requested);
        OverrideAttribute(Unit(), KRO_ATTR_BIT_MAPPING, bitMapping);
        EXPECT_EQ(GoTo(Initialized), KRO_SUCCESS);
        return bus.Peek(InUnit(0, PoCLControl::Offset)) == PoCLControl::On;
    };
    EXPECT_TRUE(isPoweredWith(true, 0));
    EXPECT_FALSE(isPoweredWith(false, 0));
    // A bit mapping of 2 turns the power on even though nobody requested it.
    EXPECT_TRUE(isPoweredWith(false, 2));
}

TEST_F(FrameGrabber, SilentCameraWithoutVideoIsReportedAsMissing)
{
    EnableSerialPort("\\r");
    OverrideAttribute<Bool32>(Unit(), KRO_ATTR_SERIAL_DISABLED, false);
    // The peer takes each command and answers with an empty string, so the expected "OK" never
    // comes.
    fake.serialPeer = [](const std::string&) { return std::string(); };
    Status status = KRO_SUCCESS;
    CameraActionList& actions = Unit().GetDefaultActions();
    // The cast holds because the action was created as a serial one just here.
    auto& action = static_cast<CameraActionSerial&>(
        *actions.FindActionFromId(actions.CreateAction(CameraActionType::Serial, status)));
    action.SetCommand("ID?", status);
    action.SetResponse("OK", status);
    action.timeout.Set(1);

    ConfigureRing(2);
    // The same silence gives two errors. With video present the camera is there and the read
    // time-out is reported as it is; without video the time-out is replaced by the missing signal.
    // Both times the unit stays in Validated.
    EXPECT_EQ(GoTo(BoardConfigured), KRO_ERR_SERIAL_READ_TIMEOUT);
    ShowVideo(false);
    EXPECT_EQ(GoTo(BoardConfigured), KRO_ERR_NO_VIDEO);
    EXPECT_EQ(State(), Validated);
}

} // namespace
} // namespace zkvora::test
