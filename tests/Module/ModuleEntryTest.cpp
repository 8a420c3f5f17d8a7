/*
 * Loads, stops and reloads the module inside one process and checks what it answers in each state.
 * The first checks rely on a module that already runs when a test begins, so a test that loads its
 * own calls StopModule first and then builds a ModuleRun, whose IsAttached and the host's last
 * load status tell how the load went. Leaks show as a difference in LiveAllocations between two
 * moments at which the module is stopped.
 */
#include "Module/ModuleEntry.h"
#include "Kernel/Interface/KernelCalls.h"
#include "PlatformHost/Overrides.h"
#include "Shared/LoadStatus.h"
#include "Shared/Records/PhysMemBlock.h"
#include "Shared/Unloading.h"
#include "support/Allocations.h"
#include "support/DeviceDouble.h"

#include <zkvora/host.h>
#include <zkvora/zkvora.h>

#include <functional>
#include <utility>

namespace zkvora::test {
namespace {

using ModuleEntry = RunningModule;

// The count is dropped: the status that the call leaves behind is what tells whether the module
// serves calls.
Status OutcomeOfACall()
{
    Status status = 0;
    Kernel::GetDeviceCount(status);
    return status;
}

TEST_F(ModuleEntry, ServesCallsOnlyBetweenStartAndStop)
{
    // A call with reason 5 must succeed and leave the running module as it was, which the next two
    // checks show.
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
    // The override has to stand before ModuleRun is built, because the load is what judges the
    // version.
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
    // The status was set by hand, so it is cleared by hand, or a later load in this process could
    // still find it.
    LoadStatus() = 0;
}

// Before, these reached the lists, the pulses, the occurrences, the buffers of the driver's or the image
// library before their first frame, so a program that returned from main while a thread made one had it read
// a list's container while the unload destroyed it.
TEST_F(ModuleEntry, AnExportThatComesOnceTheModuleUnloadsTouchesNothingOfItsObjects)
{
    static uint32_t tables[3][256] = {};
    static uint8_t pixels[64] = {};
    // The handles are all 0, so the unloading check has to answer before the handle is judged: a
    // complaint about the handle would be a different status and fail the test.
    const std::pair<const char*, std::function<int32_t()>> calls[] = {
        {"configure", [] { return kroSessionConfigure(0, 0); }},
        {"lock a list", [] { return kroMemLock(0); }},
        {"update a pulse", [] { return kroPulseUpdate_FD(0, 0, 0, 0, 0); }},
        {"cancel occurrences", [] { return kroSessionCancelOccurrences(0, 1); }},
        {"close for the environment", [] { return kroClose_FD(0, 1); }},
        {"decode",
         [] {
             return kroBayerColorDecode(tables[0], pixels, 2, 2, 2, 2, tables[0], tables[1], tables[2], 0, 8,
                                        0);
         }},
        {"colour tables",
         [] { return kroCalculateBayerColorLUT(tables[0], tables[1], tables[2], 8, 1.0, 1.0, 1.0); }},
        {"save", [] { return kroSessionSaveBufferEx(0, pixels, "unloading.bmp"); }},
        {"plot", [] { return kroPlot2(0, reinterpret_cast<uintptr_t>(pixels), 0, 0, 0, 0, 0, 0, 0); }},
        {"plot to a context",
         [] { return kroPlotDC2(0, reinterpret_cast<uintptr_t>(pixels), 0, 0, 0, 0, 0, 0, 0); }},
    };
    // Only the flag is raised and the module is not stopped, so lowering it again is enough to end
    // the test.
    SetUnloading(true);
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), KRO_ERR_NOT_INITIALIZED) << name;
    SetUnloading(false);
}

TEST_F(ModuleEntry, UnloadTakesBackWhatTheProcessLeftBehind)
{
    StopModule();
    const int64_t before = LiveAllocations();
    StartModule();
    Status status = 0;
    PhysMemBlock block;
    // Neither the block nor the device is given back here, so the count can return to its old
    // value only if StopModule releases both.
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
    // The module lives only inside the first function, so the second one counts allocations after
    // its unload. A run in which nothing was refused must find the one camera, while a run that
    // was struck may either succeed or report the shortage.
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
