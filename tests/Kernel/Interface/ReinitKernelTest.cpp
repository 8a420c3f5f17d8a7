#include "Shared/Records/ConfigurationInfo.h"
#include "Shared/Records/PhysMemBlock.h"
#include "support/DeviceDouble.h"
#include "support/Eventually.h"

#include <cstring>
#include <thread>

namespace zkvora::test {
namespace {

using Reinit = RunningModule;

TEST_F(Reinit, GivesNewHandlesAndLeavesHeldMemoryMapped)
{
    Status status = 0;
    const uint32_t serial = sim::Camera().SerialNumber();
    const VORADeviceHandle old = FindDevice(serial, GetDeviceMode::Take, status);
    PhysMemBlock block;
    Kernel::AllocatePhysicalMemory(64, true, true, 64, block, status);
    Kernel::SetInterfaceFilesDeployed(true, status);

    Kernel::ReinitKernel(status);

    EXPECT_NE(FindDevice(serial, GetDeviceMode::Take, status), old);
    EXPECT_TRUE(Kernel::AreInterfaceFilesDeployed(status));
    std::memset(block.userAddress, 0, block.size);
    Kernel::FreePhysicalMemory(block, status);
    EXPECT_EQ(status, KRO_SUCCESS);
    Kernel::ReleaseDevice(old, status);
    EXPECT_EQ(status, KRO_ERR_DEVICE_NOT_FOUND);
}

TEST_F(Reinit, RacesCallsAndOtherReinitialisations)
{
    const uint32_t serial = sim::Camera().SerialNumber();
    const auto call = [&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            Status status = 0;
            ASSERT_EQ(Kernel::GetDeviceCount(status), 1u);
            ConfigurationInfo info;
            Kernel::GetConfigurationInfo(FindDevice(serial, GetDeviceMode::LookUp, status), info, status);
            ASSERT_TRUE(status == KRO_ERR_DEVICE_NOT_FOUND || info.serialNumber == serial) << status;
        }
    };
    const auto reinitialise = [] {
        Status status = 0;
        for (int i = 0; i < 8; ++i)
            Kernel::ReinitKernel(status);
        EXPECT_EQ(status, KRO_SUCCESS);
    };
    const std::jthread threads[] = {std::jthread(call), std::jthread(call), std::jthread(reinitialise)};
    reinitialise();
}

TEST_F(Reinit, RacesStartAndStop)
{
    std::atomic<int> rounds = 0;
    const auto racing = [&](auto stub) {
        return std::jthread([&rounds, stub](std::stop_token stop) {
            while (!stop.stop_requested()) {
                Status status = 0;
                stub(status);
                ASSERT_TRUE(status == KRO_SUCCESS || status == KRO_ERR_NOT_SUPPORTED) << status;
                ++rounds;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    };
    const std::jthread threads[] = {racing(Kernel::GetDeviceCount), racing(Kernel::ReinitKernel)};
    for (int i = 0; i < 10; ++i) {
        StopModule();
        StartModule();
        const int before = rounds;
        ASSERT_TRUE(Eventually([&] { return rounds > before + i % 3; }));
    }
}

} // namespace
} // namespace zkvora::test
