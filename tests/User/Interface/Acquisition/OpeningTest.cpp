#include "Shared/Text.h"
#include "User/Board/BoardRef.h"
#include "User/Board/VORABoard.h"
#include "support/OpenCamera.h"

#include <atomic>
#include <thread>

namespace zkvora::test {
namespace {

using Opening = OpenCamera;

uint32_t CountOpen()
{
    uint32_t count = 99;
    EXPECT_EQ(zkvorauGetNumOpenedInterfaces(&count), KRO_SUCCESS);
    return count;
}

TEST_F(Opening, EveryFormOfNameFindsTheCameraOrSaysWhyNot)
{
    const std::string serial = Format("SERIAL:%x", sim::Camera().SerialNumber());
    const std::string byType = Format("interfaceType:%X::1", Get(KRO_ATTR_INTERFACE_TYPE));
    ASSERT_EQ(zkvorauCloseAll(), KRO_SUCCESS);
    const std::pair<std::string, int32_t> cases[] = {
        {"KRO0", KRO_SUCCESS},
        {"Kro0.ZID::", KRO_SUCCESS},
        {serial + "::0", KRO_SUCCESS},
        {byType, KRO_SUCCESS},
        {"kro0::5", KRO_ERR_INVALID_ACQ_UNIT},
        {"boardindex:0::-1", KRO_ERR_INVALID_ACQ_UNIT},
        {"kro7", KRO_ERR_INVALID_INTERFACE},
        {"", KRO_ERR_INVALID_INTERFACE},
        {"boardIndex:10", KRO_ERR_INVALID_INTERFACE},
        {"boardIndex:FFFFFFFF", KRO_ERR_INVALID_INTERFACE},
        {"boardIndex:x", KRO_ERR_INVALID_INTERFACE},
        {std::string(252, 'k'), KRO_ERR_INVALID_INTERFACE},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        KroInterfaceId id = 1;
        EXPECT_EQ(kroInterfaceOpen(name.c_str(), &id), expected);
        EXPECT_EQ(id != 0, expected == KRO_SUCCESS);
        EXPECT_EQ(CountOpen(), id != 0 ? 1u : 0u);
        kroClose(id, true);
    }
    EXPECT_EQ(kroInterfaceOpen(nullptr, &interfaceId), KRO_ERR_INVALID_ARGUMENT);
}

TEST_F(Opening, TheDefaultNameFallsBackOnTheFirstCamera)
{
    ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    ASSERT_EQ(zkvorauSetSerialNumberInInterfaceFile("kro0.zid", 0xBAD), KRO_SUCCESS);
    Open("kro0");
    uint32_t serialNumber = 0;
    EXPECT_EQ(zkvorauGetSerialNumberFromInterfaceFile("kro0.zid", &serialNumber), KRO_SUCCESS);
    EXPECT_EQ(serialNumber, sim::Camera().SerialNumber());

    options.cameras = 0;
    Restart();
    EXPECT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_ERR_INVALID_INTERFACE);
}

TEST_F(Opening, SessionsLastAsLongAsTheirInterface)
{
    uint32_t id = 0;
    EXPECT_EQ(kroInterfaceOpen("boardIndex:0", &id), KRO_ERR_DEVICE_IN_USE);
    EXPECT_EQ(kroClose(session, true), KRO_SUCCESS);
    EXPECT_EQ(kroClose(session, true), KRO_SUCCESS);
    EXPECT_EQ(kroInterfaceFromSession(session, &id), KRO_SUCCESS);
    EXPECT_EQ(id, interfaceId);

    EXPECT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    EXPECT_EQ(kroClose(session, true), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(kroSessionFromInterface(interfaceId, &id), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(id, 0u);
}

TEST_F(Opening, SomeFunctionsHaveTheirOwnCodeForAnUnknownId)
{
    char byte = 0;
    EXPECT_EQ(kroPreparePhysicalTransfer(0, &byte), KRO_ERR_INVALID_OPERATION);
    EXPECT_EQ(kroSessionCopyBufferByNumber(0, KRO_BUFFER_NONE, &byte, 0, nullptr, nullptr),
              KRO_ERR_BUFFER_OVERWRITTEN);
    EXPECT_EQ(kroSessionCopyBufferByNumber(0, 0, &byte, 0, nullptr, nullptr), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(kroSessionWaitSignal2(0, KRO_SIGNAL_ISO_IN, 0, 0, 0), KRO_ERR_INVALID_SIGNAL_TYPE);
    EXPECT_EQ(kroSessionWaitSignal2(0, KRO_SIGNAL_EXTERNAL, 0, 0, 0), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(kroSessionConfigure(0, 0), KRO_ERR_INVALID_BUFFER_LIST);
    EXPECT_EQ(kroRingSetup(0, 1, nullptr, 0, false), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(kroSnap(0, nullptr), KRO_ERR_INVALID_ARGUMENT);
}

/// Opens by each kind of name and snaps. The caller has closed the camera.
void ExpectToOpenAndSnapByEachName()
{
    for (const char* name : {"kro0", "boardIndex:0"}) {
        SCOPED_TRACE(name);
        KroInterfaceId id = 0;
        KroSessionId sid = 0;
        ASSERT_EQ(kroInterfaceOpen(name, &id), KRO_SUCCESS);
        ASSERT_EQ(kroSessionOpen(id, &sid), KRO_SUCCESS);
        void* buffer = nullptr;
        EXPECT_EQ(kroSnap(sid, &buffer), KRO_SUCCESS);
        EXPECT_EQ(kroClose(id, true), KRO_SUCCESS);
    }
}

// Before, an open found the board of the device that the kernel had let go, whose unit was still open, and
// refused the camera as in use.
TEST_F(Opening, TheCameraOpensAgainBesideASessionThatOutlivedItsDevice)
{
    EXPECT_EQ(zkvorauReinitKernel(), KRO_SUCCESS);
    ExpectToOpenAndSnapByEachName();
    uint32_t state = 0;
    EXPECT_EQ(zkvorauGetExecutionState(session, &state), KRO_SUCCESS);
    void* buffer = nullptr;
    EXPECT_EQ(kroSnap(session, &buffer), KRO_ERR_DEVICE_NOT_FOUND);
    EXPECT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    EXPECT_EQ(CountOpen(), 0u);
}

// Before, an open that revived a closed board, which another call still held, and then failed to open its
// unit left the board live without units, counted as open and found by every later open.
TEST_F(Opening, AnOpenThatFailsOnABoardItFoundLeavesNoBoardOpen)
{
    {
        const BoardRef held = VORABoard::LookupAndAcquire(session);
        ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
        KroInterfaceId id = 0;
        EXPECT_EQ(kroInterfaceOpen("boardIndex:0::5", &id), KRO_ERR_INVALID_ACQ_UNIT);
    }
    EXPECT_EQ(CountOpen(), 0u);
    ExpectToOpenAndSnapByEachName();
}

// Before, an open that revived the board of a device that the kernel had let go failed, and left that board
// without units among the live ones, where every later open found it and failed the same way.
TEST_F(Opening, TheCameraOpensAfterAReinitialisationThatRacedOpensRingsAndCloses)
{
    ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    std::atomic<bool> stop = false;
    std::atomic<uint32_t> steps = 0;
    const auto step = [&](int32_t status) {
        ++steps;
        return status == KRO_SUCCESS;
    };
    const auto cycle = [&] {
        while (!stop) {
            void* buffers[2] = {};
            KroInterfaceId id = 0;
            KroSessionId sid = 0;
            if (!step(kroInterfaceOpen("kro0", &id)))
                continue;
            if (step(kroSessionOpen(id, &sid)) && step(kroRingSetup(sid, 2, buffers, 0, true)))
                step(kroSessionStopAcquisition(sid));
            step(kroClose(id, true));
        }
    };
    {
        const std::jthread threads[] = {std::jthread(cycle), std::jthread(cycle), std::jthread(cycle)};
        for (uint32_t round = 0; round < 200; ++round) {
            EXPECT_EQ(zkvorauReinitKernel(), KRO_SUCCESS);
            // A varied number of the others' steps between start-ups, so that these fall on every step of
            // the others' cycles.
            const uint32_t until = steps + round % 7;
            while (steps < until)
                std::this_thread::yield();
        }
        stop = true;
    }
    EXPECT_EQ(CountOpen(), 0u);
    ExpectToOpenAndSnapByEachName();
}

} // namespace
} // namespace zkvora::test
