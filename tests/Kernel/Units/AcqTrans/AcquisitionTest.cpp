// Images arrive from the simulated camera, through the kernel stubs alone.

#include "Shared/Registers/ThirdGenFPGA.h"
#include "Shared/TransferCount.h"
#include "support/Allocations.h"
#include "support/Eventually.h"
#include "support/KernelAcquisition.h"

#include <gmock/gmock.h>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using Acquisition = KernelAcquisition;

TEST_F(Acquisition, OffsetWindowWithPaddedRowsGivesTheExactRamp)
{
    Start({.slots = 3,
           .loop = false,
           .window = {.left = 13, .top = 7, .width = 52, .height = 9},
           .rowBytes = 80});
    EXPECT_EQ(LastTransferred(), BufferNumber::None());

    sim::Camera().Step(2);
    EXPECT_TRUE(interruptEvent.Wait(0));
    UserModeInterruptInfo::AcqUnitData events = FetchEvents().acqUnit[0];
    EXPECT_TRUE(events.acquiredChanged && events.transferredChanged);
    EXPECT_EQ(events.transferredNumber, BufferNumber(1));
    EXPECT_FALSE(events.primaryEngineStopped);

    sim::Camera().Step(3);
    events = FetchEvents().acqUnit[0];
    EXPECT_EQ(events.acquiredNumber, BufferNumber(2));
    EXPECT_TRUE(events.acquisitionEngineStopped && events.transferEngineStopped &&
                events.primaryEngineStopped);
    EXPECT_EQ(sim::Camera().ImageLedBlinks(), 3u);
    for (uint32_t n = 0; n < 3; ++n)
        EXPECT_TRUE(HoldsRamp(n, n));
}

TEST_F(Acquisition, InactiveElementsAreSkipped)
{
    Prepare({.slots = 3, .loop = false});
    records.elements.Elements()[1].active = false;
    records.image.activeCount = 2;
    Configure();
    Start();
    sim::Camera().Step(2);

    EXPECT_TRUE(HoldsRamp(0, 0));
    EXPECT_THAT(records.buffers[1], testing::Each(AcquisitionRecords::kUntouched));
    EXPECT_TRUE(HoldsRamp(2, 1));
}

TEST_F(Acquisition, CallersCountBlockIsClearedAndKeptUpToDate)
{
    TransferCount::Publish(countBlock, 7, 7);
    Start({});
    EXPECT_EQ(TransferCount::Read(countBlock), 0u);

    sim::Camera().Step(5);
    EXPECT_EQ(TransferCount::Read(countBlock), 5u);
    EXPECT_EQ(Kernel::GetLastTransferredActiveBufferIndex(device, 0, status), 1u);
}

TEST_F(Acquisition, UnitCountsForACallerWithoutACountBlock)
{
    countBlock = {};
    Start({});
    sim::Camera().Step(2);
    EXPECT_EQ(LastTransferred(), BufferNumber(1));
}

// A late host delays frames, so only the lower bound is the camera's to keep.
TEST_F(Acquisition, FreeRunIsPacedByTheProgrammedPeriod)
{
    using namespace std::chrono;
    sim::Camera().SetPacing(sim::Pacing::Timed);
    Prepare({.slots = 11, .loop = false});
    records.configuration.morvale.framePeriodTicks = 1'000'000;
    Configure();

    const auto started = steady_clock::now();
    Start();
    ASSERT_TRUE(Eventually([&] { return LastTransferred() == BufferNumber(10); }));
    EXPECT_GE(sim::Camera().LastFrameTime() - started, 10 * milliseconds(20));
    EXPECT_TRUE(HoldsRamp(10, 10));
}

TEST_F(Acquisition, EachSoftwareTriggerGivesOneFrame)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    Start({.triggers = {{.type = TriggerPinType::Software, .action = TriggerAction::Buffer}}});

    for (uint32_t frames = 0; frames < 5; ++frames) {
        sim::Camera().WaitUntilIdle();
        EXPECT_EQ(LastTransferred(), BufferNumber::LastOf(frames));
        Kernel::MorvaleSendSoftwareTrigger(device, 0, status);
    }
    sim::Camera().WaitUntilIdle();
    Stop();
    EXPECT_TRUE(HoldsRamp(1, 4));
    EXPECT_FALSE(WasReset());
}

TEST_F(Acquisition, EachRisingInputEdgeGivesOneFrame)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    Kernel::ThirdGenDriveTrigger(device, 0, TriggerPinType::Internal,
                                 ThirdGenSpecialOuts::TriggerDelayCounterGate, true,
                                 ThirdGenTriggerSourceType::IsolatedInput, 1, false, false, 0, status);
    Kernel::EnableTrigChangedInterrupt(device, TriggerPinType::IsolatedInput, 1, 0, status);
    Start({.triggers = {
               {.type = TriggerPinType::IsolatedInput, .number = 1, .action = TriggerAction::Buffer}}});

    for (const bool level : {true, false, true, false, true}) {
        sim::Camera().SetIsolatedInput(0, !level);
        sim::Camera().SetIsolatedInput(1, level);
        sim::Camera().WaitUntilIdle();
    }
    EXPECT_EQ(LastTransferred(), BufferNumber(2));

    const UserModeInterruptInfo events = FetchEvents();
    EXPECT_EQ(events.GetLine(TriggerPinType::IsolatedInput, 1).edges, 5u);
    EXPECT_TRUE(events.GetLine(TriggerPinType::IsolatedInput, 1).high);
    EXPECT_EQ(events.GetLine(TriggerPinType::IsolatedInput, 0).edges, 0u);
}

TEST_F(Acquisition, StopRestartAndCloseNeverNeedAReset)
{
    Prepare({});
    Configure();
    for (const uint32_t frames : {0, 4, 1}) {
        Start();
        sim::Camera().Step(frames);
        EXPECT_EQ(LastTransferred(), BufferNumber::LastOf(frames));
        Stop();
        EXPECT_FALSE(WasReset()) << frames;
    }
    EXPECT_TRUE(HoldsRamp(0, 0));

    Unconfigure();
    sim::Camera().ClearLog();
    Kernel::ReleaseDevice(device, status);
    EXPECT_FALSE(WasReset());
}

// An owner that lets go of a running camera, as one that ends without stopping does, has the camera stopped
// before the release unlocks the buffers that its engine fills.
TEST_F(Acquisition, ReleaseStopsARunningCamera)
{
    Start({});
    sim::Camera().Step(1);
    ASSERT_EQ(LastTransferred(), BufferNumber(0));
    Kernel::ReleaseDevice(device, status);
    EXPECT_EQ(sim::Camera().Peek(DatapathControl::Offset), DatapathControl::Off);
    EXPECT_EQ(sim::Camera().Peek(Arming::Offset) & Arming::Busy, 0u);
    EXPECT_EQ(sim::Camera().Peek(MorvaleDMA::DMAControl::Offset) & MorvaleDMA::DMAControl::Busy, 0u);
}

TEST_F(Acquisition, StopRacesUnpacedFramesSafely)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    for (uint32_t round = 0; round < 60; ++round) {
        // New buffers every time, so that a frame that came late would land in freed memory.
        Start({.slots = 1 + round % 4});
        if (round % 3 != 0) {
            ASSERT_TRUE(Eventually([&] { return !LastTransferred().IsNone(); }));
        }
        Stop();
        ASSERT_FALSE(WasReset()) << round;

        const BufferNumber last = LastTransferred();
        ASSERT_EQ(last, BufferNumber::LastOf(sim::Camera().FramesWritten()));
        if (!last.IsNone()) {
            ASSERT_TRUE(HoldsRamp(last.Value() % records.plan.slots, last.Value()));
        }
        Unconfigure();
    }
}

TEST_F(Acquisition, RemovingARunningCameraStopsIt)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    Start({});
    ASSERT_TRUE(Eventually([&] { return !LastTransferred().IsNone(); }));
    sim::Camera().Remove();
    Prepare({});
    EXPECT_TRUE(IsError(Extract(0).status));
}

TEST_F(Acquisition, FailedTransferIsReportedAndEndsTheRun)
{
    Start({});
    sim::Camera().Step();
    sim::Camera().FailNextTransfer();
    sim::Camera().Step(3);

    EXPECT_EQ(FetchEvents().GetHighestPriorityAcquisitionError(0), KRO_ERR_FIFO_OVERFLOW);
    EXPECT_THAT(records.buffers[2], testing::Each(AcquisitionRecords::kUntouched));
    Stop();
}

TEST_F(Acquisition, LightingShortCircuitIsWatchedWhileRunning)
{
    Start({});
    sim::Camera().Raise(sim::Fault::LightingShortCircuit);
    sim::Camera().WaitUntilIdle();

    const UserModeInterruptInfo events = FetchEvents();
    EXPECT_EQ(events.GetHighestPriorityAcquisitionError(0), KRO_ERR_LIGHTING_SHORT_CIRCUIT);
    EXPECT_TRUE(events.acqUnit[0].acquisitionEngineStopped);
    Stop();
}

TEST_F(Acquisition, ImpossibleConfigurationsAreRefused)
{
    const struct {
        void (*spoil)(AcquisitionRecords&);
        Status expected;
    } cases[] = {
        {[](auto& r) { r.image.bufferElements = {}; }, KRO_ERR_NO_BUFFERS_LOCKED},
        {[](auto& r) { r.image.activeCount = 0; }, KRO_ERR_NO_BUFFERS_LOCKED},
        {[](auto& r) { r.image.activeCount = 4; }, KRO_ERR_NO_BUFFERS_LOCKED},
        {[](auto& r) { r.image.skipOnExtract = true; }, KRO_ERR_NO_BUFFERS_LOCKED},
        {[](auto& r) { r.acquisition.tapGeometry.hScale = 0; }, KRO_ERR_INVALID_ARGUMENT},
        {[](auto& r) { r.acquisition.rowBytes = 0; }, KRO_ERR_INVALID_ARGUMENT},
        {[](auto& r) { r.acquisition.xZonePixelExtractor = 5; }, KRO_ERR_INVALID_ARGUMENT},
        {[](auto& r) { r.acquisition.testImageType = 1, r.acquisition.numCameraYZones = 0; },
         KRO_ERR_INVALID_ARGUMENT},
    };
    for (const auto& [spoil, expected] : cases) {
        Prepare({});
        spoil(records);
        Configure();
        Kernel::ConfigureAcquisition(device, 0, status);
        EXPECT_EQ(std::exchange(status, 0), expected);
        EXPECT_EQ(Extract(0).status, KRO_ERR_NO_BUFFERS_LOCKED);
        Unconfigure();
    }
}

TEST_F(Acquisition, SecondLockIsRefusedAndKeepsTheFirst)
{
    Prepare({});
    Configure();
    AcquisitionRecords others;
    Status second = 0;
    Kernel::LockImageBuffers(device, 0, others.image, second);
    EXPECT_EQ(second, KRO_ERR_BUFFERS_ALREADY_LOCKED);

    Start();
    sim::Camera().Step();
    EXPECT_TRUE(HoldsRamp(0, 0));
}

TEST_F(Acquisition, ConfigurationRecoversFromEveryFailedAllocation)
{
    Prepare({});
    FailEachAllocation([&] { records.Configure(device, 0, status); },
                       [&](bool struck) {
                           EXPECT_EQ(TranslateStatus(std::exchange(status, 0)),
                                     struck ? KRO_ERR_OUT_OF_MEMORY : KRO_SUCCESS);
                           Unconfigure();
                       });
    Configure();
    Start();
    sim::Camera().Step();
    EXPECT_TRUE(HoldsRamp(0, 0));
}

TEST_F(Acquisition, FramesAndExtractionsAllocateNothing)
{
    Start({.spare = true});
    const uint64_t before = AllocationCount();
    for (uint32_t n = 0; n < 10; ++n) {
        sim::Camera().Step();
        status |= Extract(n).status;
        status |= Release();
        FetchEvents();
    }
    EXPECT_EQ(AllocationCount(), before);
}

} // namespace
} // namespace zkvora::test
