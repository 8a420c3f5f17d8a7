#pragma once

#include "Kernel/Devices/VORADeviceThirdGen.h"
#include "Kernel/Interface/KernelCalls.h"
#include "Platform/DeviceTree.h"
#include "support/FakeBus.h"
#include "support/RunningModule.h"

#include <functional>
#include <string>

namespace zkvora::test {

/// A third-generation board with all that the smart camera lacks: two acquisition units, every kind of
/// trigger line, six user counters and serial ports, which loop back what is written to them.
class FakeBoard : public iDevice {
public:
    explicit FakeBoard(uint32_t serial = 0xB0A2D) : serialNumber(serial) {}
    ~FakeBoard() override = default;

    /// Tell the running module's device table, as the device tree would. A board outlives its stay there.
    void Insert();
    void Remove();

    uint32_t getProperty(tDeviceProperty, int32_t*) override { return kNoPropertyValue; }
    void setProperty(tDeviceProperty, const uint32_t*, int32_t*) override {}

    FakeBus bus;
    uint32_t serialNumber;
    std::string name = "Fake board";
    DeviceTraits traits{.productNumber = 0x9587,
                        .externalTriggerLines = kMaxExternalLines,
                        .kolbLines = kMaxKOLBLines,
                        .isolatedInputs = kMaxIsolatedLines,
                        .isolatedOutputs = kMaxIsolatedLines,
                        .acqUnitCount = 2,
                        .hasSignallingSelector = true};

    /// What the arbitration has asked of the serial ports, such as "Initialize 9600".
    std::vector<std::string> serialLog;
    /// When set, gives what the ports receive in answer to each write, in place of the echo.
    std::function<std::string(const std::string& written)> serialPeer;
    /// How many more bytes the ports accept.
    uint32_t serialRoom = UINT32_MAX;
    /// The device object, while the board is inserted.
    VORADeviceThirdGen* device = nullptr;
};

/// Runs each test with no camera and one `FakeBoard`, which the process has taken and whose log is empty.
class DeviceDouble : public RunningModule {
protected:
    DeviceDouble() { options.cameras = 0; }
    void SetUp() override;

    FakeBoard board;
    FakeBus& bus = board.bus;
    VORADeviceHandle device;
    Status status = 0;
};

/// The handle of the device with that serial number.
VORADeviceHandle FindDevice(uint32_t serialNumber, GetDeviceMode mode, Status& status);

} // namespace zkvora::test
