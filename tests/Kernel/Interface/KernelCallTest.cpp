/*
 * Tests the path of a kernel call from its stub through the argument frame to the device and back.
 * The size test works on types alone, and the others send calls to a board double. They settle
 * which calls still run when the status already holds an error, what the status holds afterwards,
 * and how arguments, results and records of different widths come through. A refusal is reported
 * in the status, so that is what most checks read.
 */
#include "Shared/MemBlock.h"
#include "Shared/Records/PhysMemBlock.h"
#include "Shared/Records/ThirdGenCapabilities.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "support/Allocations.h"
#include "support/DeviceDouble.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using testing::ElementsAre;
using KernelCall = DeviceDouble;

constexpr ChipCode kFpga = ChipCode::ThirdGenFPGA;
constexpr Status kWarning = kWarningCounterRanBackwards;
constexpr Status kEarlierError = KRO_ERR_NO_VIDEO;
constexpr VORADeviceHandle kStrayHandle{0x1234};

TEST(KernelFrame, HasItsFixedSizeOnTheCamera)
{
    // The expected numbers hold for 4-byte pointers. With wider ones the frames grow and the
    // comparison would mean nothing.
    if (sizeof(void*) != 4)
        GTEST_SKIP() << "pointers widen the frames of this build";

    // The list of entries is included with a macro that turns each one into its frame size. Idle
    // entries are expanded in the same way, so the sizes stay in the order of the list.
    const std::vector<size_t> sizes = {
#define ENTRY(number, name, stub, signature) Kernel::Entries::name::Layout::kSize,
#define IDLE_ENTRY ENTRY
#include "Kernel/Interface/KernelEntries.def"
    };
    // A changed, added or moved argument shows here as a different size, and an entry put in the
    // middle shifts all that follow.
    EXPECT_EQ(sizes,
              (std::vector<size_t>{12, 20, 28, 20, 24, 24, 24, 32, 28, 28, 28, 32, 16, 16, 16, 24, 20, 28, 16,
                                   24, 24, 20, 20, 20, 20, 20, 28, 20, 20, 20, 20, 20, 20, 20, 20, 32, 20, 20,
                                   24, 20, 36, 24, 24, 20, 24, 20, 24, 16, 24, 24, 24, 20, 20, 32, 36, 24, 16,
                                   16, 24, 20, 24, 20, 20, 20, 20, 20, 20, 16, 20, 24, 20, 20, 24, 20, 20, 20,
                                   24, 20, 28, 28, 20, 20, 20, 24, 20, 28, 24, 20, 20, 24, 16, 28, 24, 12, 16,
                                   20, 20, 16, 36, 20, 20, 12, 16, 20, 16, 12, 32, 32, 32, 32, 44, 20, 48, 28,
                                   24, 24, 28, 24, 20, 32, 24, 16, 28, 28, 24, 24, 52, 24, 24, 20, 20, 24, 20,
                                   20, 24, 20, 28, 24, 28, 24, 28, 32, 20, 20, 20, 28, 24, 32, 20}));
    // The arguments begin at 12, which is also the size of a frame without any. The offsets then
    // advance by each argument's width: 28 to 36 is a step of eight bytes.
    EXPECT_THAT(Kernel::Entries::LockSerialPort::Layout::kOffsets,
                ElementsAre(12, 16, 20, 24, 28, 36, 44, 52));
    // Two one-byte values can lie side by side at 40 and 41, and the next word is aligned to 44.
    EXPECT_THAT(Kernel::Entries::ThirdGenDriveTrigger::Layout::kOffsets,
                ElementsAre(12, 16, 20, 24, 28, 32, 36, 40, 41, 44, 48));
    EXPECT_THAT(Kernel::Entries::ReadPCIBridge::Layout::kOffsets, ElementsAre(12, 16, 18, 20, 24, 28));
}

TEST_F(KernelCall, MergesItsOutcomeWithWhatTheStatusHeld)
{
    // This handle stands for no device on purpose. Calls on it do nothing and leave the status
    // alone, whereas a stray handle is an error.
    constexpr VORADeviceHandle none = Globals::SpecialNonExistantDeviceId;
    // An ordinary call is skipped after an error, and keeps a warning if it succeeds. A releasing
    // call runs even after an error and keeps that error, but its success replaces a warning. An
    // error found by the call itself replaces a warning or a success, never an earlier error.
    const struct {
        bool release;
        VORADeviceHandle handle;
        Status before;
        Status after;
        bool runs;
    } cases[] = {
        {false, device, KRO_SUCCESS, KRO_SUCCESS, true},
        {false, device, kWarning, kWarning, true},
        {false, device, kEarlierError, kEarlierError, false},
        {false, kStrayHandle, kWarning, KRO_ERR_DEVICE_NOT_FOUND, false},
        {false, none, kWarning, kWarning, false},
        {true, device, kWarning, KRO_SUCCESS, true},
        {true, device, kEarlierError, kEarlierError, true},
        {true, kStrayHandle, kEarlierError, kEarlierError, false},
        {true, kStrayHandle, KRO_SUCCESS, KRO_ERR_DEVICE_NOT_FOUND, false},
        {true, none, kWarning, kWarning, false},
    };
    for (const auto& c : cases) {
        // The row's index, found from its address. It needs the loop variable to be a reference,
        // since a copy would not lie in the array.
        SCOPED_TRACE(&c - cases);
        bus.ClearLog();
        status = c.before;
        // Stop stands for the releasing calls and Write32 for the ordinary ones. Write32 also
        // returns 1 or 0 for whether it was carried out.
        if (c.release)
            Kernel::Stop(c.handle, 0, status);
        else
            EXPECT_EQ(Kernel::Write32(c.handle, kFpga, Alive::Offset, 1, status), c.runs);
        EXPECT_EQ(status, c.after);
        EXPECT_EQ(!bus.Writes().empty(), c.runs);
    }
}

TEST_F(KernelCall, FreeingMemoryDoesNothingAfterAnError)
{
    PhysMemBlock block;
    Kernel::AllocatePhysicalMemory(100, true, true, 64, block, status);
    ASSERT_EQ(block.size, 100u);

    // All rows use the same block, in this order. The first leaves it allocated, which the success
    // of the second proves, and the third finds it already freed.
    for (const auto& [before, after] : {std::pair{kEarlierError, kEarlierError},
                                        {KRO_SUCCESS, KRO_SUCCESS},
                                        {KRO_SUCCESS, KRO_ERR_INVALID_ARGUMENT}}) {
        status = before;
        Kernel::FreePhysicalMemory(block, status);
        EXPECT_EQ(status, after);
    }
}

TEST_F(KernelCall, CarriesValuesOfEveryWidth)
{
    bus.Poke(Alive::Offset, 0x12345678);
    // The narrow reads take the low end of the word: 0x78 and 0x5678 of 0x12345678.
    EXPECT_EQ(Kernel::Read8(device, kFpga, Alive::Offset, status), 0x78);
    EXPECT_EQ(Kernel::Read16(device, kFpga, Alive::Offset, status), 0x5678);
    EXPECT_EQ(Kernel::Read32(device, kFpga, Alive::Offset, status), 0x12345678u);
    EXPECT_TRUE(Kernel::Entries::ThirdGenIsIOBoardPresent{}(device, status));

    Kernel::Write8(device, kFpga, Alive::Offset, 0xAB, status);
    Kernel::Write16(device, kFpga, Alive::Offset, 0xCDEF, status);
    EXPECT_THAT(bus.WritesTo(Alive::Offset), ElementsAre(0xAB, 0xCDEF));

    uint32_t written[] = {7, 8};
    uint32_t read[] = {0, 0};
    Kernel::WriteBlock32(device, kFpga, BufferList::Offset,
                         MemBlock<uint32_t>::Wrap(written, 2, status).Reference(), 2, status);
    Kernel::ReadBlock32(device, kFpga, BufferList::Offset,
                        MemBlock<uint32_t>::Wrap(read, 2, status).Reference(), 2, status);
    EXPECT_THAT(read, ElementsAre(7, 8));

    uint32_t location[3] = {};
    Kernel::GetPCILocation(device, location[0], location[1], location[2], status);
    // Three different numbers, so two outputs in each other's place would be noticed.
    EXPECT_THAT(location, ElementsAre(10, 11, 12));
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(KernelCall, CapabilitiesAreCopiedFieldByFieldAroundTheFiller)
{
    using Item = ThirdGenCapabilities;
    constexpr uint8_t kCallers = 0xA5;
    bus.Poke(BitstreamCameraCapabilities::Offset,
             BitstreamCameraCapabilities::LineBuilder | BitstreamCameraCapabilities::PulseUpdate);
    bus.Poke(LineBuilderDepth::Offset, 7);
    ThirdGenCapabilities record;
    // Marks every byte of the caller's record, padding included, so that a byte the call has not
    // written can be told from one set to 0.
    std::fill_n(reinterpret_cast<uint8_t*>(&record), sizeof record, kCallers);
    Kernel::ThirdGenGetCapabilities(device, 0, record, status);
    ASSERT_EQ(status, KRO_SUCCESS);

    const auto* const bytes = reinterpret_cast<const uint8_t*>(&record);
    // The filler is what lies between the end of the fixed part and the start of the values. A
    // copy of the whole record would overwrite it.
    const uint8_t* const filler = bytes + sizeof record.fixed;
    EXPECT_THAT(std::vector(filler, bytes + offsetof(ThirdGenCapabilities, values)), testing::Each(kCallers));
    // Flags of 0 or 1 only. A byte left at 0xA5 would mean that a field was forgotten.
    EXPECT_THAT(std::vector(bytes, filler), testing::Each(testing::Lt(2)));

    // The bare board's registers read 0, and its look-up table keeps what is written to it.
    std::array<uint32_t, Item::Count> values{};
    values[Item::LookUpTable] = 1;
    values[Item::LineBuilder] = 1;
    values[Item::LineBuilderDepth] = 7;
    values[Item::PulseUpdate] = 1;
    EXPECT_EQ(record.values, values);
}

TEST_F(KernelCall, AllocatesNothing)
{
    // Not measured, so that anything set up on first use does not count against the calls below.
    Kernel::Read32(device, kFpga, Alive::Offset, status);
    const uint64_t before = AllocationCount();
    Kernel::Read32(device, kFpga, Alive::Offset, status);
    Kernel::GetDeviceCount(status);
    EXPECT_EQ(AllocationCount(), before);
}

TEST_F(KernelCall, RefusesWhatDoesNotExist)
{
    using namespace Kernel;
    // Runs a stub with a fresh status as its last argument and gives back that status. The stub's
    // own result is dropped.
    const auto outcome = [](auto stub, auto... arguments) {
        Status result = 0;
        stub(arguments..., result);
        return result;
    };
    EXPECT_EQ(outcome(Stub<149, StubKind::Ordinary, uint32_t()>{}), KRO_ERR_NOT_SUPPORTED);
    // The units here are 0 and 1, so 2 is the first that does not exist.
    EXPECT_EQ(outcome(Kernel::Run, device, 2, false), KRO_ERR_NOT_SUPPORTED);
    EXPECT_EQ(outcome(UnlockImageBuffers, device, 2), KRO_ERR_NOT_SUPPORTED);
    EXPECT_EQ(outcome(FlushSerialPortReadBuffer, device, 2), KRO_ERR_NOT_SUPPORTED);
    EXPECT_EQ(outcome(MorvaleSendSoftwareTrigger, device, 0), KRO_ERR_NOT_SUPPORTED);
    EXPECT_EQ(outcome(RedirectTransfer, device, 0, 0, &status, 4, false), KRO_ERR_NOT_SUPPORTED);
    EXPECT_EQ(outcome(Entries::obsolete_UninitializeSerialPort{}, device, 0), KRO_ERR_INTERNAL);
    EXPECT_EQ(outcome(EnableConfigROMWrites, device), KRO_SUCCESS);
    // The call above succeeds on a real device, but the handle is checked all the same.
    EXPECT_EQ(outcome(EnableConfigROMWrites, kStrayHandle), KRO_ERR_DEVICE_NOT_FOUND);
    EXPECT_EQ(outcome(Read32, device, kFpga, 0x2000), kStatusBadOffset);
    EXPECT_EQ(outcome(IsChipPresent, device, ChipCode::ThirdGenTriggerMap), KRO_SUCCESS);
    // Two codes with a name but no chip to reach, and one just past the last code.
    for (const ChipCode code : {ChipCode::Inaccessible, ChipCode::FaultMonitor, ChipCode{kChipCodeCount}}) {
        EXPECT_EQ(outcome(IsChipPresent, device, code), KRO_ERR_NO_SUCH_CHIP);
        EXPECT_EQ(outcome(Read32, device, code, 0), KRO_ERR_NO_SUCH_CHIP);
    }

    // The 1 that comes back is no sign of success: the refusal stands in the status alone.
    EXPECT_EQ(Write64(device, kFpga, Alive::Offset, 1, status), 1u);
    EXPECT_EQ(status, KRO_ERR_NOT_SUPPORTED);
}

} // namespace
} // namespace zkvora::test
