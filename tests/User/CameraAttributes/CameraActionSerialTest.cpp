/*
 * Checks which commands the serial actions send, in what order, and how they take the answers. A
 * fake peer records what it hears and replies with answer, which a test may change between runs.
 * Configure initializes the unit, then runs the default actions and then the attribute tree,
 * carrying one status from step to step.
 */
#include "ActionBuilders.h"
#include "support/OpenedFrameGrabber.h"

namespace zkvora::test {
namespace {

using Commands = std::vector<std::string>;

class SerialAction : public OpenedFrameGrabber {
protected:
    void SetUp() override
    {
        OpenedFrameGrabber::SetUp();
        EnableSerialPort("");
        OverrideAttribute<Bool32>(Unit(), KRO_ATTR_SERIAL_DISABLED, false);
        // The lambda reads answer through this at the time of a command, so a new value counts
        // from the next command on.
        fake.serialPeer = [this](const std::string& command) {
            heard.push_back(command);
            return answer;
        };
    }

    /// Runs the steps of a configuration in which the actions take part.
    Status Configure()
    {
        Status status = GoTo(ExecutionState::Initialized);
        Unit().GetDefaultActions().ConfigureBoard(status);
        Unit().GetCameraAttributes().ConfigureBoard(status);
        return status;
    }

    Commands heard;
    std::string answer = "OK";
    Status status = 0;
};

TEST_F(SerialAction, ActiveAttributesSendTheirValuesParentsFirst)
{
    AddSerial(Unit().GetDefaultActions(), "abc").checksumMode.Set(CameraActionSerial::kChecksum16);
    const ModeTree tree(Unit().GetCameraAttributes());
    // %d becomes the attribute's current value, 1, and the backslash and r become one carriage
    // return. Under a value of a string attribute %d goes out unchanged.
    AddSerial(tree.gainA, "GAIN %d\\r").SetResponse("OK", status);
    AddSerial(tree.gainB, "never");
    AddSerial(*tree.mode.GetValue(0), "A %d");
    AddSerial(*tree.mode.GetValue(1), "never");
    AddSerial(tree.mode, "MODE");

    EXPECT_EQ(Configure(), KRO_SUCCESS);
    // Mode comes first, then its value A, then the gain under A, while B and its gain stay silent.
    EXPECT_EQ(heard, (Commands{"abc\x18\x32", "MODE", "A %d", "GAIN 1\r"}));
}

TEST_F(SerialAction, WrongOrMissingAnswerEndsTheConfiguration)
{
    CameraActionSerial& query = AddSerial(Unit().GetDefaultActions(), "ID?");
    query.SetResponse("OK", status);
    query.timeout.Set(5);
    AddSerial(Unit().GetDefaultActions(), "never");

    answer = "N\x01";
    EXPECT_EQ(Configure(), KRO_ERR_NO_SERIAL_CONNECTION);
    EXPECT_EQ(Unit().GetSerialText(), "Command Sent: ID?\nExpected Response: OK\nActual Response: N\\x01");
    answer = "";
    EXPECT_EQ(Configure(), KRO_ERR_SERIAL_READ_TIMEOUT);
    // One ID? for each of the two runs: the failure keeps the second action from being sent.
    EXPECT_EQ(heard, (Commands{"ID?", "ID?"}));
}

TEST_F(SerialAction, DisabledPortHearsNothing)
{
    AddSerial(Unit().GetDefaultActions(), "ID?");
    Set<Bool32>(KRO_ATTR_SERIAL_DISABLED, true);
    EXPECT_EQ(Configure(), KRO_SUCCESS);
    EXPECT_EQ(heard, Commands{});
}

} // namespace
} // namespace zkvora::test
