/*
 * Checks a window of 0x20 bytes on a fake bus: which accesses fit inside it, and what a block read
 * leaves in memory when it runs off the end.
 */
#include "Kernel/Chips/MemoryMappedReaderWriter.h"

#include "Shared/MemBlock.h"
#include "Shared/Registers/CompanionChips.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "support/FakeBus.h"

#include <gmock/gmock.h>

namespace zkvora::test {
namespace {

// The maps that are computed rather than listed.
static_assert(Registers::GANTO::FIFO::CHx_Offset[2] == 0x780);
static_assert(Registers::QUOLL::Counter::LoadB::Cx_Offset[5] == 0x244);
static_assert(Registers::QUOLL::IntTrig::Combination::TGx_Offset[7] == 0x6BC);
static_assert(Registers::ControlFPGA::EventIntStatus::RegOffsetFromEventNum[31] == 0xA0);
static_assert(Registers::ThirdGenFPGA::LM96163Window::WriteData::Offset == 0x4B8);

class RegisterWindow : public testing::Test {
protected:
    static constexpr uint32_t kStart = 0x800;
    static constexpr uint32_t kSize = 0x20;

    FakeBus bus;
    Status status = 0;
    MemoryMappedReaderWriter window{&bus, {.offset = kStart, .size = kSize}, status};
};

TEST_F(RegisterWindow, AccessMustEndInsideIt)
{
    // The last accesses that fit: 0x1C plus 4 bytes and 0x1F plus 1 both end at 0x20.
    window.Write32(kSize - 4, 1, status);
    window.Write8(kSize - 1, 2, status);
    EXPECT_EQ(status, KRO_SUCCESS);

    // 0x1D plus 4 ends at 0x21. 0xFFFFFFFE plus 4 wraps to 2 in 32 bits, so a check on the plain
    // sum would let it through.
    for (const uint32_t offset : {kSize - 3, 0xFFFFFFFE}) {
        window.Write32(offset, 3, status);
        EXPECT_EQ(std::exchange(status, 0), kStatusBadOffset);
    }
    window.Read64(kSize - 4, status);
    EXPECT_EQ(std::exchange(status, 0), kStatusBadOffset);
    window.Write64(0, 4, status);
    EXPECT_EQ(status, KRO_ERR_NOT_SUPPORTED);
    EXPECT_EQ(bus.Writes().size(), 2u);
}

TEST_F(RegisterWindow, BlockReadGivesZerosFromItsFirstFailure)
{
    std::array<uint32_t, 4> words = {1, 2, 3, 4};
    const auto block = MemBlock<uint32_t>::Wrap(words.data(), 4, status);
    // The write puts 1 to 4 at 0x10 to 0x1C. The read starts at 0x18, gets 3 and 4, then fails at
    // 0x20, so the last two words turn from 3 and 4 to 0.
    window.WriteBlock32(kSize - 16, block.Reference(), 4, status);
    window.ReadBlock32(kSize - 8, block.Reference(), 4, status);
    EXPECT_EQ(std::exchange(status, 0), kStatusBadOffset);
    EXPECT_THAT(words, testing::ElementsAre(3, 4, 0, 0));

    window.ReadBlock32(0, block.Reference(), 5, status);
    EXPECT_EQ(status, KRO_ERR_INVALID_ARGUMENT);
}

} // namespace
} // namespace zkvora::test
