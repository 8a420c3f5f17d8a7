#include "PlatformHost/Overrides.h"
#include "Shared/Records/SerialConfigStruct.h"
#include "support/DeviceDouble.h"

#include <gmock/gmock.h>

namespace zkvora::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SerialPort : public DeviceDouble {
protected:
    static constexpr uint32_t kPort = 1;

    uint32_t Open() { return Kernel::GetSerialToken(device, kPort, {.baudRate = 9600}, status); }
    void Close(uint32_t token) { Kernel::RelinquishSerialToken(device, kPort, token, status); }
    void Unlock(uint32_t token) { Kernel::UnlockSerialPort(device, kPort, token, status); }
    Status Lock(uint32_t token)
    {
        Status outcome = 0;
        Kernel::LockSerialPort(device, kPort, token, {.baudRate = 300}, {1, 0}, {2, 0}, {3, 0}, outcome);
        return outcome;
    }
    std::vector<std::string> TakeLog() { return std::exchange(board.serialLog, {}); }
};

TEST_F(SerialPort, IsOpenFromTheFirstTokenToTheLast)
{
    EXPECT_EQ(Open(), 0u);
    EXPECT_EQ(Open(), 1u);
    Close(0);
    Close(7);
    EXPECT_THAT(TakeLog(), ElementsAre("Initialize 9600", "EnableInterrupts"));

    char reply[4] = {};
    EXPECT_EQ(Kernel::WriteSerialPort(device, kPort, "ping", 4, status), 4u);
    EXPECT_EQ(Kernel::GetSerialPortNumBytesReceived(device, 0, status), 0u);
    EXPECT_EQ(Kernel::ReadSerialPort(device, kPort, reply, 3, status), 3u);
    EXPECT_STREQ(reply, "pin");

    Close(1);
    EXPECT_THAT(TakeLog(), ElementsAre("ReleaseInterrupts", "Uninitialize"));
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(SerialPort, LockNestsAndKeepsOthersOut)
{
    const uint32_t holder = Open();
    const uint32_t other = Open();
    TakeLog();
    EXPECT_EQ(Lock(holder), KRO_SUCCESS);
    EXPECT_EQ(Lock(holder), KRO_SUCCESS);
    Unlock(other);
    Unlock(holder);
    EXPECT_EQ(Lock(other), KRO_ERR_SERIAL_PORT_LOCKED);
    Unlock(holder);
    EXPECT_THAT(TakeLog(), ElementsAre("Initialize 300", "Install 123", "Uninstall"));

    EXPECT_EQ(Lock(other), KRO_SUCCESS);
    EXPECT_EQ(Lock(other), KRO_SUCCESS);
    Close(other);
    EXPECT_EQ(Lock(holder), KRO_SUCCESS);
}

TEST_F(SerialPort, TokensBelongToTheirProcessAndDieWithIt)
{
    host::OverrideProcessId(100);
    Open();
    const uint32_t token = Open();
    ASSERT_EQ(Lock(token), KRO_SUCCESS);
    TakeLog();

    host::OverrideProcessId(200);
    EXPECT_EQ(Lock(token), KRO_ERR_SERIAL_PORT_LOCKED);
    Close(token);
    board.device->NotifyOfDyingProcess(status);
    EXPECT_THAT(TakeLog(), IsEmpty());

    host::OverrideProcessId(100);
    board.device->NotifyOfDyingProcess(status);
    EXPECT_THAT(TakeLog(), ElementsAre("Uninstall", "ReleaseInterrupts", "Uninitialize"));
}

} // namespace
} // namespace zkvora::test
