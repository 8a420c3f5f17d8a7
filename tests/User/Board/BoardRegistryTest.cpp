/*
 * Opens, finds and closes boards through the registry that all of VORABoard's static calls share,
 * and checks what stays behind after refusals, races and lack of memory. An open yields a BoardRef
 * that holds the board; the unit stays open after the reference is gone, until it is closed by its
 * id or with all the others. A board that is closed but still held can come back under its old id,
 * so the scope of a reference matters to what a test expects. The tests at the end call an opened
 * board directly for its trigger lines, memory limit and pulse counters.
 */
#include "User/Board/VORABoard.h"
#include "User/TriggerDrive/PulseConfig.h"
#include "User/TriggerDrive/PulseImp.h"
#include "support/Allocations.h"
#include "support/BoardDouble.h"
#include "support/Eventually.h"
#include "support/OpenedUnit.h"

#include <PlatformHost/Overrides.h>

#include <chrono>
#include <future>
#include <thread>

namespace zkvora::test {
namespace {

constexpr uint32_t kSmartCamera = 0x9602;

class Boards : public RunningModule {
protected:
    /// Leaves the unit open and nobody holding its board.
    uint32_t OpenCamera()
    {
        const BoardRef ref = VORABoard::OpenByIndex(0, 0, status);
        // The reference ends with this function, so the caller gets only an id. It is 0 if the
        // open failed, and the reason is then in `status`.
        return ref ? ref.GetAcqUnit().GetInterfaceId() : 0;
    }

    void Close(uint32_t id)
    {
        // An id that no longer resolves gives an empty reference, so closing it does nothing.
        if (const BoardRef ref = VORABoard::LookupAndAcquire(id))
            ref->CloseAcqUnit(ref.GetUnitNumber(), true, status);
    }

    // Shared by the helpers and the test bodies. A test that expects an error has to clear it
    // before it relies on the status again.
    Status status = KRO_SUCCESS;
};

TEST(PublicId, SerialsWrapAndIdsCarryUnitAndSession)
{
    // Each new PublicId takes the next serial, so this uses them up to the last one, after which
    // counting starts again at 0.
    while (PublicId().GetSerial() != PublicId::kMaxSerial) {
    }
    EXPECT_EQ(PublicId().GetSerial(), 0u);

    const PublicId id;
    // The serial is 1, as the line above took 0. The id is then 0x80000000 + 0x100 + 5 * 4 + 1,
    // and the session id differs from it only in the bit 0x2.
    EXPECT_EQ(id.InterfaceId(5), 0x80000115u);
    EXPECT_EQ(id.SessionId(5), 0x80000117u);
}

TEST_F(Boards, InterfaceAndSessionIdsReachTheSameUnitUntilItIsClosed)
{
    const uint32_t id = OpenCamera();
    uint32_t session = 0;
    {
        // The reference is confined to this block. If it were still held at the close below, the
        // next open would revive the board under the same id instead of making a new one.
        const BoardRef ref = VORABoard::LookupAndAcquire(id);
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref.GetAcqUnit().GetExecutionState(), ExecutionState::Preinitialized);
        session = ref->MakeSessionId(0, status);
        EXPECT_EQ(&VORABoard::LookupAndAcquire(session).GetAcqUnit(), &ref.GetAcqUnit());
        EXPECT_TRUE(ref->IsSessionIdOf(session));
        EXPECT_FALSE(ref->IsSessionIdOf(id));
        // Unit 1 of this board was never opened, so an id with the right serial still finds
        // nothing.
        EXPECT_FALSE(VORABoard::LookupAndAcquire(ref->GetPublicId().InterfaceId(1)));
    }

    Close(id);
    EXPECT_FALSE(VORABoard::LookupAndAcquire(session));
    EXPECT_FALSE(VORABoard::DebugDumpAccessManager(id));
    EXPECT_NE(OpenCamera(), id) << "the device was given back and has a new board";
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Boards, RefusedOpenLeavesNoBoardBehind)
{
    // Works for both ways of opening, with an index or a type as `what`. Each refusal has its own
    // status, so the fixture's one is not touched.
    const auto refusal = [](auto open, uint32_t what, uint32_t unit) {
        return StatusOf([&](Status& own) { EXPECT_FALSE(open(what, unit, own)); });
    };
    EXPECT_EQ(refusal(VORABoard::OpenByIndex, 1, 0), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(refusal(VORABoard::OpenByIndex, 0xFFFFFFFF, 0), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(refusal(VORABoard::OpenByIndex, 0, 1), KRO_ERR_INVALID_ACQ_UNIT);
    EXPECT_EQ(refusal(VORABoard::OpenByInterfaceType, 0x9603, 0), KRO_ERR_UNKNOWN_DEVICE);
    EXPECT_EQ(refusal(VORABoard::OpenByInterfaceType, 0x9634, 2), KRO_ERR_INVALID_ACQ_UNIT);
    EXPECT_FALSE(BoardDouble::Open(status, {.acqUnitCount = 1, .sensorType = 1}));
    // Takes the expected error out of the shared status, which the open further down uses again.
    EXPECT_EQ(std::exchange(status, KRO_SUCCESS), KRO_ERR_SENSOR_MISMATCH);
    EXPECT_EQ(VORABoard::GetNumOpenBoards(), 0u);

    const uint32_t id = OpenCamera();
    // Unit 0 is already open. The refused second open must not disturb it, which the lookup
    // afterwards confirms.
    EXPECT_EQ(refusal(VORABoard::OpenByIndex, 0, 0), KRO_ERR_DEVICE_IN_USE);
    EXPECT_TRUE(VORABoard::LookupAndAcquire(id));
}

TEST_F(Boards, ClosedBoardThatIsStillHeldIsRevivedUnderItsOldId)
{
    const uint32_t id = OpenCamera();
    // The holder keeps the board alive across the close. Until it is opened again the board is
    // neither counted nor found, although it still exists.
    const BoardRef holder = VORABoard::LookupAndAcquire(id);
    Close(id);
    EXPECT_EQ(VORABoard::GetNumOpenBoards(), 0u);
    EXPECT_FALSE(VORABoard::LookupAndAcquire(id));

    EXPECT_EQ(OpenCamera(), id);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Boards, BoardStaysOpenUntilItsLastUnitCloses)
{
    const BoardRef first = BoardDouble::Open(status);
    // The second unit is opened on the same board, so the two ids share a serial and differ only
    // in the unit. Closing unit 0 ends its own id at once, while the board counts as open until
    // unit 1 closes as well.
    const BoardRef second = static_cast<BoardDouble&>(first.GetBoard()).OpenUnit(1, status);
    ASSERT_EQ(status, KRO_SUCCESS);

    first->CloseAcqUnit(0, true, status);
    EXPECT_FALSE(VORABoard::LookupAndAcquire(first->GetPublicId().InterfaceId(0)));
    EXPECT_TRUE(VORABoard::LookupAndAcquire(first->GetPublicId().InterfaceId(1)));
    first->CloseAcqUnit(1, true, status);
    EXPECT_EQ(VORABoard::GetNumOpenBoards(), 0u);
}

TEST_F(Boards, ClosingAllWaitsForAHolderThatNeedsTheRegistry)
{
    // A second board that nobody holds: the reference is a temporary and ends with the statement.
    // Its disappearance later shows that the closer is at work.
    const uint32_t other =
        VORABoard::OpenByInterfaceType(kSmartCamera, 0, status).GetAcqUnit().GetInterfaceId();
    const uint32_t id = OpenCamera();
    BoardRef holder = VORABoard::LookupAndAcquire(id);

    std::thread closer(VORABoard::CloseAllBoards);
    // Looked up where no board is held, since a thread that holds one never waits for another's.
    EXPECT_TRUE(Eventually([&] {
        return std::async(std::launch::async, [&] { return !VORABoard::LookupAndAcquire(other); }).get();
    }));
    // The closer is now waiting for this thread's board. The lookup returns only if that wait does
    // not keep the registry locked; otherwise the two threads would block each other for good.
    EXPECT_TRUE(VORABoard::LookupAndAcquire(id));
    // Has to come before the join, since the closer cannot finish while the board is held.
    holder.Reset();
    closer.join();
    EXPECT_EQ(VORABoard::GetNumOpenBoards(), 0u);
}

// An open builds a new board under the registry's lock, and taking its device and making its units takes a
// while; the calls of the boards that are open meanwhile must not wait for that.
TEST_F(Boards, ACallFindsItsBoardWhileAnotherBoardIsBeingCreated)
{
    const uint32_t id = OpenCamera();
    // `creating` tells the test that the opener is inside the creator, and `created` lets the
    // creator return. Both are declared before the thread, so it is joined before they are
    // destroyed.
    std::promise<void> creating;
    std::promise<void> created;
    const std::jthread opener([&] {
        const auto creator = [&](Status&) -> std::unique_ptr<VORABoard> {
            creating.set_value();
            created.get_future().wait();
            return nullptr;
        };
        Status refused = KRO_SUCCESS;
        // The predicate matches no board, so the creator is sure to be called. It returns null, so
        // no second board comes of it.
        VORABoard::Open(
            0, [](const VORABoard&) { return false; }, creator, refused);
    });
    creating.get_future().wait();

    std::future<bool> found =
        std::async(std::launch::async, [&] { return !!VORABoard::LookupAndAcquire(id); });
    // The outcome is noted before the creator is released. If the lookup does have to wait, the
    // test fails after ten seconds instead of hanging.
    const bool foundWhileCreating = found.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    created.set_value();
    EXPECT_TRUE(foundWhileCreating);
    EXPECT_TRUE(found.get());
    Close(id);
}

TEST_F(Boards, OpensLookupsAndClosesMayRace)
{
    // Shared by the three threads, so one may close the unit that another has just opened, or look
    // up an id that is already gone.
    std::atomic<uint32_t> latestId = 0;
    const auto churn = [&] {
        for (int round = 0; round < 60; ++round) {
            Status own = KRO_SUCCESS;
            if (const BoardRef opened = VORABoard::OpenByIndex(0, 0, own))
                latestId = opened.GetAcqUnit().GetInterfaceId();
            // With a single camera and three threads, losing the race for it is the only failure
            // allowed.
            EXPECT_TRUE(own == KRO_SUCCESS || own == KRO_ERR_DEVICE_IN_USE) << own;
            if (const BoardRef found = VORABoard::LookupAndAcquire(latestId))
                found->CloseAcqUnit(0, true, own);
            if (round % 8 == 0)
                VORABoard::CloseAllBoards();
        }
    };
    {
        // The threads join at the end of this block, so nothing runs any more when the remaining
        // boards are closed.
        const std::jthread threads[] = {std::jthread(churn), std::jthread(churn), std::jthread(churn)};
    }

    VORABoard::CloseAllBoards();
    // An open that works after all this shows that no thread left the device taken.
    EXPECT_NE(OpenCamera(), 0u);
}

TEST_F(Boards, OpenThatRunsOutOfMemoryGivesTheDeviceBack)
{
    Close(OpenCamera());
    uint32_t id = 0;
    FailEachAllocation(
        [&] { id = OpenCamera(); },
        [&](bool struck) {
            // Either the open worked, or an allocation did fail and the status says so once
            // translated. A failure for another reason, or without a struck allocation, is an
            // error.
            EXPECT_TRUE(id != 0 || (struck && TranslateStatus(status) == KRO_ERR_OUT_OF_MEMORY))
                << std::hex << status;
            // Cleared first, because Close and the next attempt use the same status. The next
            // attempt opens the same camera, so it also depends on the device having been given
            // back.
            status = KRO_SUCCESS;
            Close(id);
            EXPECT_EQ(VORABoard::GetNumOpenBoards(), 0u);
        });
}

TEST_F(Boards, SupportedTypesAreCountedAndListed)
{
    uint32_t types[5] = {};
    // On entry the count is the room in the array, on return the number of types. With no array
    // and a count of 0 the call only counts, but the count itself is required.
    uint32_t count = 5;
    VORABoard::GetSupportedInterfaceTypes(types, &count, status);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(types[0], 0x96FFu);

    count = 0;
    VORABoard::GetSupportedInterfaceTypes(nullptr, &count, status);
    EXPECT_EQ(count, 1u);
    VORABoard::GetSupportedInterfaceTypes(types, nullptr, status);
    EXPECT_EQ(status, KRO_ERR_INVALID_ARGUMENT);
}

TEST_F(Boards, MemoryLimitHoldsOnlyWhereThereIsMemoryThatTheDeviceCannotReach)
{
    const auto enforced = [&](uint32_t pointerSize, uint64_t memory, uint8_t largeAddresses) {
        host::OverridePointerSize(pointerSize);
        host::OverridePhysicalMemorySize(memory);
        return BoardDouble::Open(status, {.acqUnitCount = 1, .largeAddresses = largeAddresses})
            ->Is32BitPhysMemLimitEnforced();
    };
    // The limit needs all three: 64-bit pointers, more than 0xC0000000 bytes of memory and a
    // device without large addresses. The other rows each change one of them, and the second sits
    // exactly on the boundary.
    EXPECT_TRUE(enforced(8, 0xC0000001, 0));
    EXPECT_FALSE(enforced(8, 0xC0000000, 0));
    EXPECT_FALSE(enforced(8, 0xC0000001, 1));
    EXPECT_FALSE(enforced(4, 0xC0000001, 0));
    // The overrides belong to the host and not to this board, so they would carry over into later
    // tests.
    host::ResetOverrides();
}

using CameraBoard = OpenedUnit;

TEST_F(CameraBoard, LinesThatItLacksAreRefused)
{
    EXPECT_EQ(StatusOf([&](Status& s) { Board().GetTriggerState(TriggerPinType::IsolatedInput, s); }),
              KRO_SUCCESS);
    EXPECT_EQ(StatusOf([&](Status& s) { Board().GetTriggerState(TriggerPinType::KOLB, s); }),
              KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(
        StatusOf([&](Status& s) { Board().EnableTrigChangedInterrupt(TriggerPinType::IsolatedInput, 2, s); }),
        KRO_ERR_INVALID_TRIGGER_LINE);
}

TEST_F(CameraBoard, PulseGivesItsCounterBack)
{
    const PulseConfig config{.delay = 100, .width = 100, .outputType = KRO_SIGNAL_ISO_OUT};
    Status status = KRO_SUCCESS;
    // The pulse is a temporary that is destroyed in each round, and its counter has to become free
    // with it for the next round.
    for (int pulse = 0; pulse < 10; ++pulse)
        EXPECT_TRUE(Board().CreatePulseImp(config, 0, status));
    EXPECT_EQ(status, KRO_SUCCESS);

    EXPECT_FALSE(BoardDouble::Open(status)->CreatePulseImp(config, 0, status));
    EXPECT_EQ(status, KRO_ERR_TRIGGER_ROUTING) << "a board without a device has no counters";
}

} // namespace
} // namespace zkvora::test
