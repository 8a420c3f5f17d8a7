// Taking buffers out of a running ring, with the hardware's slot lock or by exchange for a spare.

#include "Kernel/Units/AcqTrans/LostFrameRing.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "support/DeviceDouble.h"
#include "support/Eventually.h"
#include "support/KernelAcquisition.h"

#include <gmock/gmock.h>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using testing::ElementsAre;

using Ring = KernelAcquisition;
using SpareBuffer = KernelAcquisition;

TEST_F(Ring, HeldBufferSurvivesAWrapAndTheLossesAreListed)
{
    Start({.slots = 3});
    sim::Camera().Step(2);
    const Extraction held = Extract(1);
    ASSERT_EQ(held.status, KRO_SUCCESS);
    EXPECT_EQ(Extract(0).status, KRO_ERR_BUFFER_NOT_RELEASED);

    sim::Camera().Step(5);
    EXPECT_TRUE(HoldsRamp(held.index, 1));
    EXPECT_EQ(LastTransferred(), BufferNumber(3));
    EXPECT_EQ(Kernel::GetAcquisitionStopCount(device, 0, status), 3u);
    std::vector<BufferNumber> lost(10);
    lost.resize(Kernel::GetLostFrames(device, 0, lost.data(), 10, status));
    EXPECT_EQ(lost, std::vector(3, BufferNumber(4)));

    EXPECT_EQ(Release(), KRO_SUCCESS);
    sim::Camera().Step();
    EXPECT_TRUE(HoldsRamp(held.index, 4));

    Stop();
    EXPECT_EQ(Kernel::GetLostFrames(device, 0, lost.data(), 3, status), 0u);
}

TEST_F(Ring, OverwrittenBufferIsReplacedAsTheModeSays)
{
    Start({.slots = 3});
    sim::Camera().Step(8);
    EXPECT_EQ(Extract(0, OverwriteMode::Fail).status, KRO_ERR_BUFFER_OVERWRITTEN);

    const struct {
        BufferNumber request;
        OverwriteMode mode;
        uint32_t expected;
    } cases[] = {
        {BufferNumber(0), OverwriteMode::GetOldest, 5},
        {BufferNumber(0), OverwriteMode::GetNextIteration, 6},
        {BufferNumber(0), OverwriteMode::GetNewest, 7},
        {BufferNumber(5), OverwriteMode::GetNewest, 5},
        {BufferNumber::Oldest(), OverwriteMode::Fail, 5},
        {BufferNumber::Latest(), OverwriteMode::Fail, 7},
    };
    for (const auto& [request, mode, expected] : cases) {
        const Extraction got = Extract(request, mode);
        ASSERT_EQ(got.status, KRO_SUCCESS);
        EXPECT_EQ(got.number.Value(), expected);
        EXPECT_TRUE(HoldsRamp(got.index, expected));
        Release();
    }

    EXPECT_EQ(Extract(1, OverwriteMode::Fail).status, KRO_ERR_BUFFER_OVERWRITTEN);
    sim::Camera().Step(3);
    EXPECT_EQ(LastTransferred(), BufferNumber(10)) << "a refused extraction left its slot locked";
}

TEST_F(Ring, UnpacedFramesNeverTearAnExtractedImage)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    for (const AcquisitionPlan& plan : {AcquisitionPlan{.slots = 1},
                                        {.slots = 4},
                                        {.slots = 1, .spare = true},
                                        {.slots = 3, .spare = true}}) {
        Start(plan);
        ASSERT_TRUE(Eventually([&] { return !LastTransferred().IsNone(); }));
        for (int round = 0; round < 200; ++round) {
            const Extraction got = Extract(BufferNumber::Latest());
            ASSERT_EQ(got.status, KRO_SUCCESS);
            ASSERT_TRUE(HoldsRamp(got.index, got.number.Value()))
                << plan.slots << " slots, spare " << plan.spare;
            Release();
        }
        Stop();
        Unconfigure();
    }
}

// With one slot the engine always waits at the extracted one, already holding its address.
TEST_F(SpareBuffer, EngineGoesOnWithoutTouchingTheCallersImage)
{
    for (const uint32_t slots : {1, 3}) {
        Start({.slots = slots, .spare = true});
        sim::Camera().Step(slots);
        const Extraction held = Extract(0);
        ASSERT_EQ(held.status, KRO_SUCCESS);
        EXPECT_EQ(held.index, 0u);

        sim::Camera().Step(2 * slots + 1);
        EXPECT_TRUE(HoldsRamp(0, 0));
        EXPECT_TRUE(HoldsRamp(slots, 3 * slots));
        EXPECT_EQ(Kernel::GetLastTransferredActiveBufferIndex(device, 0, status), slots);
        EXPECT_EQ(Kernel::GetAcquisitionStopCount(device, 0, status), 0u);
        Stop();
        Unconfigure();
    }
}

TEST_F(SpareBuffer, ImageIsFoundWhereTheExchangePutIt)
{
    Start({.slots = 3, .spare = true});
    sim::Camera().Step(3);
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(Extract(2).index, 2u);
        EXPECT_EQ(Kernel::GetLastTransferredActiveBufferIndex(device, 0, status), 2u);
        Release();
    }

    // The next exchange hands that buffer back to the engine, in another slot.
    EXPECT_EQ(Extract(0).index, 0u);
    Release();
    EXPECT_EQ(Extract(2).status, KRO_ERR_BUFFER_OVERWRITTEN);
    sim::Camera().Step(3);
    EXPECT_TRUE(HoldsRamp(2, 3));
    EXPECT_EQ(LastTransferred(), BufferNumber(5));
}

class SlotLock : public DeviceDouble {
protected:
    static constexpr uint32_t kUnit = 1;

    Status Extract(BufferNumber request)
    {
        Status outcome = 0;
        Kernel::ExtractBuffer(device, kUnit, request, number, index, OverwriteMode::Fail, outcome);
        return outcome;
    }

    AcquisitionRecords records{{.slots = 3}};
    BufferNumber number;
    uint32_t index = 0;
};

TEST_F(SlotLock, UnconfirmedLockIsTakenBack)
{
    records.acquisition.frameWaitMsec = 1;
    records.Configure(device, kUnit, status);

    EXPECT_EQ(Extract(BufferNumber(4)), KRO_ERR_BUFFER_NOT_AVAILABLE);
    EXPECT_THAT(bus.WritesTo(InUnit(kUnit, TransferControl::Offset)), ElementsAre(0x10001, 0));
    EXPECT_THAT(bus.WritesTo(InUnit(kUnit, IntEnable::Offset)), ElementsAre(0x4, 0x8));
}

// A running number stands for the image nearest to the count of those transferred, on either side of a wrap.
TEST_F(SlotLock, SlotsStayInStepWhenTheNumbersWrap)
{
    std::array<uint32_t, 2> count{};
    records.configuration.transferCountBlock = {.size = sizeof count, .kernelPointer = count.data()};
    records.Configure(device, kUnit, status);
    bus.onWrite = [&](sim::RegisterWrite write) {
        if (write.offset == InUnit(kUnit, TransferControl::Offset) &&
            write.value != TransferControl::Release) {
            bus.Poke(InUnit(kUnit, IntStatus::Offset), IntStatus::LockedBuffer);
            bus.RaiseInterrupt();
        }
    };

    const struct {
        uint64_t transferred;
        uint32_t presented;
        uint32_t request;
        uint64_t image;
        Status outcome;
    } cases[] = {
        {0x5'1000'0001, 1, 0x0FFFFFFD, 0x5'0FFF'FFFD, KRO_ERR_BUFFER_OVERWRITTEN},
        {0x5'1000'0001, 1, 0x0FFFFFFF, 0x5'0FFF'FFFF, KRO_SUCCESS},
        {0x0FFF'FFF0, 6, 5, 0x1000'0005, KRO_SUCCESS},
    };
    for (const auto& [transferred, presented, request, image, outcome] : cases) {
        count = {static_cast<uint32_t>(transferred), static_cast<uint32_t>(transferred >> 32)};
        bus.Poke(InUnit(kUnit, PresentedImageCount::Offset), presented);
        bus.ClearLog();
        index = UINT32_MAX;
        EXPECT_EQ(Extract(BufferNumber(request)), outcome) << std::hex << request;
        const auto slot = static_cast<uint32_t>(image % 3);
        EXPECT_EQ(bus.WritesTo(InUnit(kUnit, TransferControl::Offset)).front(),
                  TransferControl::LockSlot | slot);
        if (outcome == KRO_SUCCESS) {
            EXPECT_EQ(number, BufferNumber(request));
            EXPECT_EQ(index, slot);
        }
        Kernel::ReleaseBuffer(device, kUnit, number, status);
    }
    Kernel::UnconfigureBoard(device, kUnit, status);
}

TEST(LostFrames, OnlyTheLast128AreKeptOldestFirst)
{
    LostFrameRing ring;
    for (uint32_t n = 0; n < 200; ++n)
        ring.Add(BufferNumber(n));

    std::vector<BufferNumber> out(1000);
    EXPECT_EQ(ring.CopyTo(out), 128u);
    EXPECT_EQ(out[0], BufferNumber(72));
    EXPECT_EQ(out[127], BufferNumber(199));
    EXPECT_EQ(ring.CopyTo(std::span(out).first(2)), 2u);
}

} // namespace
} // namespace zkvora::test
