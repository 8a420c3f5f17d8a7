/*
 * Checks the driver's board-level calls against a simulated camera: what they say of a board,
 * where its files are, and how its registers are reached. Many of these calls take a serial number
 * instead of a session, so their answers are held against attributes read through the open session
 * or against the camera's own memory and write log. Tests that need the camera in another state
 * hand a callback to Restart and then open it again before they read attributes. Refusals are
 * checked beside successes, along with what a refused call leaves in the caller's buffer.
 */
#include "Shared/Eeprom.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "Shared/Registers/ThirdGenTriggerMap.h"
#include "support/OpenCamera.h"

#include <algorithm>
#include <array>
#include <string>

namespace zkvora::test {
namespace {

class BoardExports : public OpenCamera {
protected:
    // Serial() + 1 serves below as a number no board has, in tests that run with a single camera.
    static uint32_t Serial(uint32_t index = 0) { return sim::Camera(index).SerialNumber(); }

    // Receives most results. Nothing clears it between calls, so an expectation on it belongs
    // directly after the call that filled it.
    uint32_t word = 0;
};

TEST_F(BoardExports, ABoardIsDescribedAsItsAttributesDo)
{
    KroConfigurationInfo info{};
    info.size = sizeof info;
    // Fatal on failure, because the table below takes its expected values from this structure.
    ASSERT_EQ(zkvorauGetConfigurationInfo(Serial(), &info), KRO_SUCCESS);
    EXPECT_EQ(info.serialNumber, Get(KRO_ATTR_GETSERIAL));
    EXPECT_EQ(info.isolatedOutputs, Get(KRO_ATTR_NUM_ISO_OUT_LINES));

    // The calls do not agree on the status for an unknown serial number, so each row carries its
    // own. The PCI id packs the device into the upper half and the vendor into the lower: device
    // 0x1234 with vendor 0xABCD gives 0x1234ABCD. Widening to uint32_t before the shift keeps the
    // upper bits out of a signed int's sign bit.
    const struct {
        int32_t (*get)(uint32_t, uint32_t*);
        uint32_t value;
        int32_t whenUnknown;
    } words[] = {
        {kroGetBoardPCIID, uint32_t{info.pciDeviceId} << 16 | info.pciVendorId, KRO_ERR_INVALID_INTERFACE},
        {kroGetBoardRevision, Get(KRO_ATTR_BOARD_REVISION), KRO_ERR_INVALID_INTERFACE},
        {kroGetBoardID, Get(KRO_ATTR_INTERFACE_TYPE), KRO_ERR_INVALID_INTERFACE},
        {zkvorauGetBoardSpecificInfo, info.boardSpecificInfo, KRO_ERR_NOT_SUPPORTED},
        {zkvorauGetBoardReleaseState, info.releaseState, KRO_ERR_NOT_SUPPORTED},
        {zkvorauGetCachedMasterInterrupts, 0, KRO_ERR_DEVICE_NOT_FOUND},
        {kroForceOnboardMemoryDetect, Get(KRO_ATTR_RAMSIZE), KRO_ERR_DEVICE_NOT_FOUND},
        {zkvorauGetNumAcqUnits, 1, KRO_ERR_DEVICE_NOT_FOUND},
    };
    for (const auto& row : words) {
        // The row's index in the table. It works only because row is a reference to the element
        // and not a copy.
        SCOPED_TRACE(&row - words);
        // No constant row expects 99, so a call that reports success without writing is caught
        // even where 0 is the right answer.
        word = 99;
        EXPECT_EQ(row.get(Serial(), &word), KRO_SUCCESS);
        EXPECT_EQ(word, row.value);
        EXPECT_EQ(row.get(Serial() + 1, &word), row.whenUnknown);
        // Both arguments are bad here, and the null pointer decides the status, so it takes
        // precedence over the unknown serial number.
        EXPECT_EQ(row.get(Serial() + 1, nullptr), KRO_ERR_INVALID_ARGUMENT);
    }

    char name[KRO_BOARD_NAME_SIZE];
    EXPECT_EQ(zkvorauGetBoardName(Serial(), name), KRO_SUCCESS);
    EXPECT_STREQ(name, info.boardName);
    EXPECT_EQ(zkvorauGetBoardName(Serial() + 1, name), KRO_ERR_INVALID_OPERATION);
    // The null pointer is not what is refused: the call answers as unsupported, not with an
    // invalid argument.
    EXPECT_EQ(kroGetBoardData(Serial(), nullptr), KRO_ERR_NOT_SUPPORTED);
    EXPECT_EQ(zkvorauDo9523SerializerMicroDiagnostics(Serial()), KRO_SUCCESS);
    EXPECT_EQ(zkvorauSetPellixMemorySize(Serial(), 1, &word), KRO_SUCCESS);
    EXPECT_EQ(zkvorauReadPCIBridge(Serial(), 0, 0, 0, 0, &word), KRO_SUCCESS);
}

TEST_F(BoardExports, ThePciLocationIsTheCamerasOwn)
{
    // The first simulated camera sits on bus 0 at device 12, function 0.
    EXPECT_EQ(Get(KRO_ATTR_PCI_BUS_NUMBER), 0u);
    EXPECT_EQ(Get(KRO_ATTR_PCI_DEVICE_NUMBER), 12u);
    EXPECT_EQ(Get(KRO_ATTR_PCI_FUNCTION_NUMBER), 0u);
}

TEST_F(BoardExports, DataWidthIsTheEepromsOrEightWhenItCannotBeRead)
{
    // Must differ from the fallback of 8, or the two rounds could not be told apart.
    constexpr uint16_t kStored = 10;
    // The first round lets the EEPROM be read and expects 10; the second refuses that one word and
    // expects 8, although 10 is still stored.
    for (const auto& [refused, width] : {std::pair{false, kStored}, {true, uint16_t{8}}}) {
        SCOPED_TRACE(refused);
        Restart([refused] {
            constexpr auto kWord = static_cast<uint32_t>(EepromOffset::DataWidth);
            sim::Camera().SetEeprom16(kWord, kStored);
            sim::Camera().FailEepromReadsAt(kWord, refused);
        });
        Open();
        EXPECT_EQ(Get(KRO_ATTR_DATA_WIDTH), width);
        EXPECT_EQ(Get(KRO_ATTR_PIXDEPTH), width);
    }
}

TEST_F(BoardExports, AFailedDeviceIsListedApartUntilTheKernelStartsAnew)
{
    // Set ahead of Restart, so that the restart finds both cameras.
    options.cameras = 2;
    Restart([] { sim::Camera(0).FailAliveTest(true); });
    EXPECT_EQ(kroGetNumBoards(&word), KRO_SUCCESS);
    EXPECT_EQ(word, 1u);
    // The working camera moves up to index 0, so indexes count listed boards only and index 1 is
    // already past the end.
    EXPECT_EQ(kroGetSerialNumber(0, &word), KRO_SUCCESS);
    EXPECT_EQ(word, Serial(1));
    EXPECT_EQ(kroGetSerialNumber(1, &word), KRO_ERR_INVALID_INTERFACE);

    uint32_t count = 0;
    int32_t reason = 0;
    EXPECT_EQ(zkvorauGetFailedDeviceInfo(&count, &word, &reason), KRO_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_LT(reason, 0);
    // word holds the failed camera's serial number and is passed by value before the result
    // overwrites it. The number is still known to this call, unlike one that belongs to no board.
    EXPECT_EQ(kroGetBoardID(word, &word), KRO_SUCCESS);

    // Mending the camera comes first, since the list is made anew by the reinitialisation that
    // follows.
    sim::Camera(0).FailAliveTest(false);
    ASSERT_EQ(zkvorauReinitKernel(), KRO_SUCCESS);
    // count goes in as the room in the array and comes back as the number written: 0 gives 0, 1
    // gives 1, and 3 gives 2 as there are only two cameras. Elements beyond that stay zero.
    for (const uint32_t room : {0u, 1u, 3u}) {
        std::array<uint32_t, 3> serials{};
        count = room;
        EXPECT_EQ(zkvorauGetSerialNumber(serials.data(), &count), KRO_SUCCESS);
        EXPECT_EQ(count, std::min(room, 2u));
        EXPECT_EQ(serials, (std::array{room > 0 ? Serial(0) : 0, room > 1 ? Serial(1) : 0, 0u}));
    }
    Open();
}

TEST_F(BoardExports, OpenAndClosedIdsAreToldApart)
{
    char text[KRO_TEXT_SIZE] = {};
    // The same ids are used in both rounds. The first ends by closing the interface, which ends
    // its session too, so the second sees them closed.
    for (const bool open : {true, false}) {
        const int32_t found = open ? KRO_SUCCESS : KRO_ERR_INVALID_INTERFACE;
        EXPECT_EQ(kroIsNewStyleInterface(session, &word), KRO_SUCCESS);
        EXPECT_EQ(word, uint32_t{open});
        EXPECT_EQ(zkvorauIsFPGAClassNumberSupported(session, 5, &word),
                  open ? KRO_SUCCESS : KRO_ERR_NOT_SUPPORTED);
        EXPECT_EQ(zkvorauDebugDumpAccessManager(session), found);
        EXPECT_EQ(kroShowErrorEx(session, KRO_ERR_TIMEOUT, text), found);
        // A small id such as 7 gets the text in both rounds, though no session has it.
        EXPECT_EQ(kroShowErrorEx(7, KRO_ERR_TIMEOUT, text), KRO_SUCCESS);
        EXPECT_EQ(kroSessionPGStart(session, {}), open ? KRO_ERR_NOT_SUPPORTED : found);
        EXPECT_EQ(zkvorauDisable32bitPhysMemLimitEnforcement(session), KRO_SUCCESS);
        kroClose(interfaceId, true);
    }
    EXPECT_STREQ(text, "Error strings are not available in RT");
}

// Ids up to 65535 are an older driver's, whose callers must still get the sentence.
TEST_F(BoardExports, ErrorTextAsksOnlyAnIdAbove65535ToBeOpen)
{
    const std::string sentence = "Error strings are not available in RT";
    // 0xFFFF and 0x10000 are the two sides of the limit. The fixture's own ids show that one above
    // it is accepted while open.
    const struct {
        uint32_t id;
        int32_t expected;
    } cases[] = {
        {0, KRO_SUCCESS},
        {0xFFFF, KRO_SUCCESS},
        {0x10000, KRO_ERR_INVALID_INTERFACE},
        {0xFFFFFFFF, KRO_ERR_INVALID_INTERFACE},
        {interfaceId, KRO_SUCCESS},
        {session, KRO_SUCCESS},
    };
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id);
        std::array<char, KRO_TEXT_SIZE> text;
        // The filling shows whether a refused call left the buffer alone.
        text.fill('x');
        EXPECT_EQ(kroShowErrorEx(id, KRO_ERR_TIMEOUT, text.data()), expected);
        // One character more than the sentence is compared, to include the terminating zero: 37
        // characters of text make 38.
        EXPECT_EQ(std::string(text.data(), sentence.size() + 1),
                  expected == KRO_SUCCESS ? sentence + '\0' : std::string(sentence.size() + 1, 'x'));
        EXPECT_EQ(kroShowErrorEx(id, KRO_ERR_TIMEOUT, nullptr), KRO_ERR_INVALID_ARGUMENT);
    }

    std::array<uint16_t, KRO_TEXT_SIZE> wide;
    wide.fill('x');
    // Even the success code yields the sentence, so the text does not depend on the status asked
    // about.
    EXPECT_EQ(zkvorauGetErrorTextW(KRO_SUCCESS, wide.data()), KRO_SUCCESS);
    EXPECT_EQ(std::string(wide.begin(), wide.begin() + sentence.size() + 1), sentence + '\0');
}

TEST_F(BoardExports, NamesAndPathsComeFromTheCamerasFileSystemAndRegistry)
{
    ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    char text[KRO_PATH_SIZE];
    // Fatal on failure, because the name is used to open the camera next.
    ASSERT_EQ(kroInterfaceQueryNames(0, text), KRO_SUCCESS);
    EXPECT_EQ(kroInterfaceOpen(text, &word), KRO_SUCCESS) << text;
    EXPECT_EQ(kroInterfaceQueryNames(1, text), KRO_ERR_NO_MORE_INTERFACES);
    EXPECT_STREQ(text, "");

    EXPECT_EQ(zkvorauGetInterfaceFilePathA(text), KRO_SUCCESS);
    EXPECT_STREQ(text, "/c/zk-vora/data");
    uint16_t wide[KRO_WIDE_PATH_SIZE];
    EXPECT_EQ(zkvorauGetDiagnosticsPathW(wide), KRO_SUCCESS);
    // The path has 14 characters, so the 15th unit has to be its terminating zero; anything else
    // there would lengthen the string and fail the comparison.
    EXPECT_STREQ(std::string(wide, wide + 15).c_str(), "/c/zk-vora/bin");

    // Nothing has been set yet, and the refused call leaves the earlier path in text.
    EXPECT_EQ(zkvorauGetActiveInterfaceFile(255, text), KRO_ERR_SERVICE_UNAVAILABLE);
    EXPECT_STREQ(text, "/c/zk-vora/data");
    // 255 characters are the most a name may have. The refused 256 come between the set and the
    // get, so the get also shows that they did not replace the stored name.
    const std::string longest(255, 'n');
    EXPECT_EQ(zkvorauSetActiveInterfaceFile(255, longest.c_str()), KRO_SUCCESS);
    EXPECT_EQ(zkvorauSetActiveInterfaceFile(255, (longest + "n").c_str()), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(zkvorauGetActiveInterfaceFile(255, text), KRO_SUCCESS);
    EXPECT_EQ(text, longest);
}

TEST_F(BoardExports, RegistersAreReachedSinglyAndInBlocks)
{
    constexpr uint32_t kScratch = Registers::ThirdGenFPGA::Alive::Offset;
    const uint32_t pattern = 0x12345678;
    EXPECT_EQ(kroWrite(Serial(), KRO_CHIP_FPGA, kScratch, 4, &pattern), KRO_SUCCESS);
    EXPECT_EQ(kroRead(Serial(), KRO_CHIP_FPGA, kScratch, 4, &word), KRO_SUCCESS);
    // Compared with what the camera holds, not with the pattern, so the register need not keep
    // what was written to it.
    EXPECT_EQ(word, sim::Camera().Peek(kScratch));
    EXPECT_EQ(zkvorauWriteBlock(Serial(), KRO_CHIP_FPGA, kScratch, 4, 1, &word), KRO_SUCCESS);
    EXPECT_EQ(sim::Camera().WritesTo(kScratch).back(), word);

    constexpr uint8_t kGuard = 0xA5;
    for (const uint32_t width : {1u, 2u, 4u}) {
        std::vector<uint8_t> bytes(20, kGuard);
        EXPECT_EQ(kroRead(Serial(), KRO_CHIP_TRIGGER_MAP, 0, width, bytes.data()), KRO_SUCCESS);
        // Guard bytes left over show how much was written: at width 2 a single read leaves 18 of
        // 20, and a block of two leaves 16. The count relies on the registers read not containing
        // 0xA5 themselves.
        EXPECT_EQ(std::ranges::count(bytes, kGuard), 20 - width);
        EXPECT_EQ(zkvorauReadBlock(Serial(), KRO_CHIP_TRIGGER_MAP, 0, width, 2, bytes.data()), KRO_SUCCESS);
        EXPECT_EQ(std::ranges::count(bytes, kGuard), 20 - 2 * width);
    }

    uint64_t wide = 0;
    EXPECT_EQ(kroRead(Serial(), KRO_CHIP_FPGA, kScratch, 8, &wide), KRO_ERR_NOT_SUPPORTED);
    EXPECT_EQ(zkvorauReadBlock(Serial(), KRO_CHIP_FPGA, kScratch, 8, 1, &wide), KRO_ERR_INVALID_OPERATION);
    // Stays the same through the refused calls below, which the check on word after them relies
    // on.
    word = pattern;
    EXPECT_EQ(kroRead(Serial(), KRO_CHIP_FPGA, kScratch, 3, &word), KRO_ERR_NOT_SUPPORTED);
    // Drops the earlier successful writes to this register, so an empty log proves that the
    // refused one never arrived.
    sim::Camera().ClearLog();
    EXPECT_EQ(kroWrite(Serial(), KRO_CHIP_FPGA, kScratch, 3, &word), KRO_ERR_NOT_SUPPORTED);
    EXPECT_TRUE(sim::Camera().WritesTo(kScratch).empty());
    EXPECT_EQ(kroRead(Serial(), KRO_CHIP_TRIGGER_MAP, Registers::ThirdGenTriggerMap::WindowSize, 4, &word),
              KRO_ERR_REGISTER_OUT_OF_RANGE);
    // 0x40000001 registers of 4 bytes are 0x100000004 bytes. Cut to 32 bits that would be 4, just
    // the size of word, so the length has to be worked out in more than 32 bits.
    EXPECT_EQ(zkvorauReadBlock(Serial(), KRO_CHIP_FPGA, 0, 4, 0x40000001, &word), KRO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(word, pattern);
    EXPECT_EQ(kroWrite(Serial(), KRO_CHIP_CONFIG_ROM, 0, 4, &word), KRO_ERR_NO_SUCH_CHIP);
    EXPECT_EQ(zkvorauIsChipPresent(Serial(), KRO_CHIP_FPGA, &word), KRO_SUCCESS);
    EXPECT_EQ(word, 1u);
    EXPECT_EQ(zkvorauIsChipPresent(Serial() + 1, KRO_CHIP_FPGA, &word), KRO_ERR_INVALID_INTERFACE);
    // The refused call still clears the answer, which was 1 from the call before.
    EXPECT_EQ(word, 0u);
}

// A plain build wrote the registers past the end of the buffer, into whatever the heap put after it.
TEST_F(BoardExports, ABlockOfRegistersGoesIntoABufferOfTheDriversOnlyAsFarAsItHoldsAndWhileItIsLive)
{
    constexpr uint32_t kWords = 16;
    void* buffer = nullptr;
    ASSERT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, kWords * 4, &buffer), KRO_SUCCESS);
    // 16 registers fill the 64 bytes exactly; 17 would need 68 and are refused in both directions.
    for (const auto& [count, transferred] :
         {std::pair{kWords, KRO_SUCCESS}, {kWords + 1, KRO_ERR_BUFFER_TOO_SMALL}}) {
        EXPECT_EQ(zkvorauReadBlock(Serial(), KRO_CHIP_TRIGGER_MAP, 0, 4, count, buffer), transferred)
            << count;
        EXPECT_EQ(zkvorauWriteBlock(Serial(), KRO_CHIP_TRIGGER_MAP, 0, 4, count, buffer), transferred)
            << count;
    }
    ASSERT_EQ(kroDisposeBuffer(buffer), KRO_SUCCESS);
    // A single register would have fitted, so the refusal is for the disposed address and not for
    // the size. Memory that was never the driver's, such as the caller's own variables above, is
    // accepted.
    EXPECT_EQ(zkvorauReadBlock(Serial(), KRO_CHIP_TRIGGER_MAP, 0, 4, 1, buffer), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(zkvorauWriteBlock(Serial(), KRO_CHIP_TRIGGER_MAP, 0, 4, 1, buffer), KRO_ERR_INVALID_ARGUMENT);
}

} // namespace
} // namespace zkvora::test
