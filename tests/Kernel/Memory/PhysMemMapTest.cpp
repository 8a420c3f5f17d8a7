#include "Kernel/Memory/PhysMemMap.h"

#include "PlatformHost/BusMemory.h"
#include "PlatformHost/Overrides.h"
#include "support/Allocations.h"

#include <gtest/gtest.h>

namespace zkvora {
namespace {

class PhysicalMemory : public testing::Test {
protected:
    PhysicalMemory() { PhysMemMap::Create(status); }
    ~PhysicalMemory() override
    {
        PhysMemMap::Destroy();
        EXPECT_EQ(host::MappedBusRangeCount(), 0U);
    }

    PhysMemBlock Allocate(uint32_t size)
    {
        PhysMemBlock block;
        PhysMemMap::Allocate(size, true, true, 64, block, status);
        return block;
    }

    static bool IsOnTheBus(const PhysMemBlock& block)
    {
        return host::BusTransfer(block.physicalAddress, kSmallestMemBlock).Bytes().data() ==
               block.userAddress;
    }

    Status status = KRO_SUCCESS;
};

TEST_F(PhysicalMemory, BlockIsFreedOnceEvenAfterAnError)
{
    const PhysMemBlock empty = Allocate(0);
    const PhysMemBlock other = Allocate(100);
    EXPECT_EQ(empty.size, 0U);
    EXPECT_TRUE(IsOnTheBus(empty));

    Status earlier = KRO_ERR_TIMEOUT;
    PhysMemMap::Free(empty, earlier);
    EXPECT_EQ(earlier, KRO_ERR_TIMEOUT);
    PhysMemMap::Free(empty, status);
    EXPECT_EQ(status, KRO_ERR_INVALID_ARGUMENT);
    EXPECT_TRUE(IsOnTheBus(other));
}

TEST_F(PhysicalMemory, LeavingProcessLosesOnlyItsOwnBlocks)
{
    host::OverrideProcessId(7);
    const PhysMemBlock leaving = Allocate(16);
    host::OverrideProcessId(8);
    const PhysMemBlock staying = Allocate(16);

    PhysMemMap::FreeProcessBlocks(7);
    EXPECT_FALSE(IsOnTheBus(leaving));
    EXPECT_TRUE(IsOnTheBus(staying));
}

TEST_F(PhysicalMemory, HeldBlockSurvivesAReinitialisation)
{
    const PhysMemBlock held = Allocate(16);
    PhysMemMap::Retire();
    PhysMemMap::Create(status);
    EXPECT_TRUE(IsOnTheBus(held));
    PhysMemMap::Free(held, status);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(PhysicalMemory, EveryFailureGivesAnEmptyBlock)
{
    PhysMemBlock block;
    test::FailEachAllocation([&] { block = Allocate(16); },
                             [&](bool struck) {
                                 EXPECT_EQ(std::exchange(status, 0), struck ? KRO_ERR_OUT_OF_MEMORY : 0);
                                 EXPECT_EQ(block.userAddress == nullptr && block.physicalAddress == 0,
                                           struck);
                             });
}

TEST_F(PhysicalMemory, MapThatCouldNotGrowStaysFailed)
{
    for (size_t i = 0; i < PhysMemMap::kReservedRecords; ++i)
        Allocate(16);
    {
        const test::FailAllocation fault(1);
        Allocate(16);
    }
    status = KRO_SUCCESS;
    Allocate(16);
    EXPECT_EQ(status, KRO_ERR_OUT_OF_MEMORY);
}

TEST_F(PhysicalMemory, DirectReferenceIsItsOwnBusAddress)
{
    tMemBlockReferenceExPartitioned memory;
    memory.assignExternalPointer(64, reinterpret_cast<void*>(0x4000), tMemAccessFlags::ReadWrite,
                                 tMemAddressOrigin::Physical, true, &status);
    memory.lockBlock(&status);
    EXPECT_EQ(memory.getPhysicalAddress(8, &status), 0x4008U);
    memory.unlockBlock(&status);
    memory.unassignExternalPointer(&status);
    EXPECT_EQ(status, KRO_SUCCESS);
}

} // namespace
} // namespace zkvora
