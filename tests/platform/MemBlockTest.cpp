/*
 * Locks caller-owned memory through a block reference and checks from the bus side which addresses
 * reach it, when they stop doing so, and how the 32-bit address space is used up and given back.
 */
#include "Platform/MemBlock.h"

#include "Platform/Status.h"
#include "PlatformHost/BusMemory.h"

#include <gtest/gtest.h>

#include <array>

namespace zkvora::host {
namespace {

tMemBlockReferenceBase Locked(void* memory, uint32_t size, int32_t& status)
{
    tMemBlockReferenceBase block;
    block.assignExternalPointer(size, memory, tMemAccessFlags::ReadWrite, tMemAddressOrigin::Virtual,
                                &status);
    block.lockBlock(&status);
    return block;
}

TEST(MemBlock, BusAddressReachesLockedMemoryUntilUnlock)
{
    std::array<uint8_t, 64> memory{};
    int32_t status = 0;
    tMemBlockReferenceBase block = Locked(memory.data(), memory.size(), status);
    const uint32_t address = block.getPhysicalAddress(0, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(address, 0U);
    EXPECT_EQ(address % 64, 0U);

    // Offset 8 plus 56 bytes ends exactly at the end of the 64-byte block; 57 runs one byte past
    // it.
    EXPECT_EQ(BusTransfer(address + 8, 56).Bytes().data(), &memory[8]);
    EXPECT_FALSE(BusTransfer(address + 8, 57).IsMapped());

    block.unlockBlock(&status);
    EXPECT_FALSE(BusTransfer(address, 1).IsMapped());
    block.unassignExternalPointer(&status);
}

TEST(MemBlock, AddressSpaceRunsOutAndIsReusedWithoutTouchingMemory)
{
    // Two such blocks take 0xC0000000 bytes and a third would pass 4 GiB; a single byte backs them
    // all, so locking must not touch the rest.
    constexpr uint32_t kHuge = 0x60000000;
    uint8_t byte = 0;
    int32_t status = 0;
    tMemBlockReferenceBase first = Locked(&byte, kHuge, status);
    tMemBlockReferenceBase second = Locked(&byte, kHuge, status);
    ASSERT_EQ(status, 0);

    // Releasing with nullptr leaves in status what the lock reported.
    Locked(&byte, kHuge, status).unassignExternalPointer(nullptr);
    EXPECT_EQ(status, kStatusMemoryLockFailed);

    status = 0;
    first.unassignExternalPointer(nullptr);
    Locked(&byte, kHuge, status).unassignExternalPointer(nullptr);
    EXPECT_EQ(status, 0);
    second.unassignExternalPointer(nullptr);
    EXPECT_EQ(MappedBusRangeCount(), 0U);
}

} // namespace
} // namespace zkvora::host
