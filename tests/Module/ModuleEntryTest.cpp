#include "Module/ModuleEntry.h"
#include "Kernel/Interface/KernelCalls.h"
#include "PlatformHost/Overrides.h"
#include "Shared/LoadStatus.h"
#include "Shared/Records/PhysMemBlock.h"
#include "Shared/Unloading.h"
#include "support/Allocations.h"
#include "support/DeviceDouble.h"

namespace zkvora::test {
namespace {

using ModuleEntry = RunningModule;

Status OutcomeOfACall()
{
    Status status = 0;
    Kernel::GetDeviceCount(status);
    return status;
}

TEST_F(ModuleEntry, ServesCallsOnlyBetweenStartAndStop)
{
    EXPECT_EQ(yqMain(ModuleReason{5}), KRO_SUCCESS);
    EXPECT_EQ(OutcomeOfACall(), KRO_SUCCESS);
    EXPECT_FALSE(IsUnloading());

    StopModule();
    EXPECT_EQ(OutcomeOfACall(), KRO_ERR_NOT_SUPPORTED);
    EXPECT_TRUE(IsUnloading());

    StartModule();
    EXPECT_EQ(OutcomeOfACall(), KRO_SUCCESS);
    EXPECT_FALSE(IsUnloading());
}

TEST_F(ModuleEntry, TooOldAPlatformFailsTheLoad)
{
    StopModule();
    host::OverridePlatformVersion(1);
    EXPECT_FALSE(ModuleRun().IsAttached());
    EXPECT_EQ(host::LastLoadStatus(), kStatusVersionTooOld);
}

// A lock of the board registry, say, that could not be opened at load, where nothing may be thrown.
TEST_F(ModuleEntry, AnObjectThatCouldNotBeBuiltAtLoadFailsTheLoad)
{
    StopModule();
    LoadStatus() = kStatusOutOfMemory;
    EXPECT_FALSE(ModuleRun().IsAttached());
    EXPECT_EQ(host::LastLoadStatus(), kStatusOutOfMemory);
    LoadStatus() = 0;
}

TEST_F(ModuleEntry, UnloadTakesBackWhatTheProcessLeftBehind)
{
    StopModule();
    const int64_t before = LiveAllocations();
    StartModule();
    Status status = 0;
    PhysMemBlock block;
    Kernel::AllocatePhysicalMemory(4096, true, true, 64, block, status);
    FindDevice(sim::Camera().SerialNumber(), GetDeviceMode::Take, status);
    ASSERT_EQ(status, KRO_SUCCESS);

    StopModule();
    EXPECT_EQ(LiveAllocations(), before);
}

TEST_F(ModuleEntry, StartThatRunsOutOfMemorySaysSoAndLeavesNothing)
{
    StopModule();
    const int64_t before = LiveAllocations();
    Status status = 0;
    uint32_t devices = 0;
    FailEachAllocation(
        [&] {
            const ModuleRun module;
            status = module.IsAttached() ? KRO_SUCCESS : host::LastLoadStatus();
            devices = Kernel::GetDeviceCount(status);
        },
        [&](bool struck) {
            EXPECT_TRUE(struck || devices == 1);
            EXPECT_TRUE(status == KRO_SUCCESS || TranslateStatus(status) == KRO_ERR_OUT_OF_MEMORY) << status;
            EXPECT_EQ(LiveAllocations(), before);
        });
}

} // namespace
} // namespace zkvora::test
