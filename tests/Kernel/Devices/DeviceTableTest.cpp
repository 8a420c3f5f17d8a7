/*
 * Puts up to three fake boards into the kernel's device table and checks how they are listed,
 * opened, released and removed. The fixture's first board is there from the start, while the
 * second and third enter only when a test inserts them. A board whose NotAlive register is held at
 * 0 fails to start but can still be found. The last test uses threads and latches to hold one call
 * inside a device while the board is being removed.
 */
#include "Shared/MemBlock.h"
#include "Shared/Records/ConfigurationInfo.h"
#include "Shared/Records/FailedDeviceInfo.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "support/DeviceDouble.h"
#include "support/Eventually.h"

#include <gmock/gmock.h>

#include <latch>
#include <thread>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using testing::ElementsAre;

class DeviceTable : public DeviceDouble {
protected:
    FakeBoard second{2};
    FakeBoard third{3};
};

TEST_F(DeviceTable, ListsWorkingAndFailedDevicesApart)
{
    FakeBoard& dead = second;
    dead.bus.Hold(NotAlive::Offset, 0);
    dead.Insert();
    third.Insert();

    uint32_t serials[3] = {};
    EXPECT_EQ(Kernel::GetDeviceCount(status), 2u);
    // With room for one, the result is the number written and not the number there are, and the
    // next element is left alone.
    EXPECT_EQ(Kernel::GetSerialNumbers(serials, 1, status), 1u);
    EXPECT_EQ(serials[1], 0u);
    EXPECT_EQ(Kernel::GetSerialNumbers(serials, 3, status), 2u);
    EXPECT_THAT(serials, ElementsAre(board.serialNumber, third.serialNumber, 0));

    FailedDeviceInfo failed[2];
    EXPECT_EQ(Kernel::GetFailedDeviceCount(status), 1u);
    // An empty block is no error; it just receives nothing.
    EXPECT_EQ(Kernel::GetFailedDeviceInfo({}, status), 0u);
    EXPECT_EQ(
        Kernel::GetFailedDeviceInfo(MemBlock<FailedDeviceInfo>::Wrap(failed, 2, status).Reference(), status),
        1u);
    EXPECT_EQ(failed[0].serialNumber, dead.serialNumber);
    EXPECT_EQ(failed[0].creationStatus, KRO_ERR_DEVICE_START_FAILED);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(DeviceTable, FailedDeviceShowsItsIdentityAndDoesNothingElse)
{
    second.bus.Hold(NotAlive::Offset, 0);
    second.name = std::string(80, 'n');
    second.Insert();

    const VORADeviceHandle dead = FindDevice(second.serialNumber, GetDeviceMode::LookUp, status);
    ConfigurationInfo info;
    Kernel::GetConfigurationInfo(dead, info, status);
    Kernel::ReleaseDevice(dead, status);
    EXPECT_EQ(status, KRO_SUCCESS);
    // The 80 characters are cut to the 51 that the record has room for.
    EXPECT_EQ(info.boardName, std::string(51, 'n'));

    Kernel::Stop(dead, 0, status);
    EXPECT_EQ(std::exchange(status, 0), KRO_ERR_NOT_SUPPORTED);
    // A failed device can be looked up, as above, but to someone who wants to take it, it does not
    // exist.
    EXPECT_FALSE(FindDevice(second.serialNumber, GetDeviceMode::Take, status));
    EXPECT_EQ(status, KRO_ERR_DEVICE_NOT_FOUND);
}

TEST_F(DeviceTable, DeviceHasOneOwnerAtATime)
{
    second.Insert();
    VORADeviceHandle handle;
    bool firstOpen = false;
    Kernel::GetDevice(second.serialNumber, GetDeviceMode::Take, &handle, firstOpen, status);
    EXPECT_TRUE(firstOpen);

    EXPECT_FALSE(FindDevice(second.serialNumber, GetDeviceMode::Take, status));
    EXPECT_EQ(std::exchange(status, 0), KRO_ERR_DEVICE_IN_USE);
    // Looking a device up claims nothing, so it works while another owner has it.
    EXPECT_EQ(FindDevice(second.serialNumber, GetDeviceMode::LookUp, status), handle);

    Kernel::ReleaseDevice(handle, status);
    Kernel::GetDevice(second.serialNumber, GetDeviceMode::Take, &handle, firstOpen, status);
    // The first opening counts from the insertion of the board, not from the last release.
    EXPECT_FALSE(firstOpen);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(DeviceTable, ReleaseStopsEveryUnitAndFreesTheLines)
{
    Kernel::ThirdGenDriveTrigger(device, 0, TriggerPinType::External, 0, true,
                                 ThirdGenTriggerSourceType::Timing, ThirdGenTimingSignals::High, false, false,
                                 0, status);
    Kernel::ReleaseDevice(device, status);

    EXPECT_EQ(status, KRO_SUCCESS);
    // Both units are switched off, though this test started neither, and the driven line is freed
    // without having been released by its user.
    EXPECT_THAT(bus.WritesTo(InUnit(0, DatapathControl::Offset)), ElementsAre(DatapathControl::Off));
    EXPECT_THAT(bus.WritesTo(InUnit(1, DatapathControl::Offset)), ElementsAre(DatapathControl::Off));
    EXPECT_THAT(bus.WritesTo(TTLOutputEnable::Offset),
                ElementsAre(TTLOutputEnable::Line0.on, TTLOutputEnable::Line0.off));
}

TEST_F(DeviceTable, HandleIsNeverUsedAgain)
{
    board.Remove();
    // A second removal in a row must do no harm.
    board.Remove();
    board.Insert();
    // The board that comes back gets the next id, so the old handle finds nothing rather than the
    // new device.
    EXPECT_EQ(FindDevice(board.serialNumber, GetDeviceMode::Take, status).Id(), device.Id() + 1);
    Kernel::Stop(device, 0, status);
    EXPECT_EQ(status, KRO_ERR_DEVICE_NOT_FOUND);
}

TEST_F(DeviceTable, RemovalWaitsForTheRunningCallAndRefusesTheNext)
{
    second.Insert();
    const VORADeviceHandle other = FindDevice(second.serialNumber, GetDeviceMode::Take, status);
    std::latch entered(1);
    std::latch mayFinish(1);
    // Holds the call in the middle of its register write, and with it the device, until the test
    // lets it go.
    bus.onWrite = [&](sim::RegisterWrite write) {
        if (write.offset == Alive::Offset) {
            entered.count_down();
            mayFinish.wait();
        }
    };
    const auto write = [](VORADeviceHandle handle, Status expected) {
        Status outcome = 0;
        Kernel::Write32(handle, ChipCode::ThirdGenFPGA, Alive::Offset, 1, outcome);
        EXPECT_EQ(outcome, expected);
    };

    std::jthread running(write, device, KRO_SUCCESS);
    entered.wait();
    std::jthread next(write, device, KRO_ERR_DEVICE_NOT_FOUND);
    std::jthread removal([&] { board.Remove(); });
    // Once the count drops, the device has left the table. Only then may the running call finish,
    // or the waiting one could still get its turn and succeed.
    EXPECT_TRUE(Eventually([&] { return Kernel::GetDeviceCount(status) == 1; }));
    // The other board must stay usable while the removal waits, so that wait cannot hold up the
    // whole table.
    write(other, KRO_SUCCESS);
    // The running call still uses the device, so it must not be destroyed yet.
    EXPECT_NE(board.device, nullptr);

    mayFinish.count_down();
    removal.join();
    EXPECT_EQ(board.device, nullptr);
}

} // namespace
} // namespace zkvora::test
