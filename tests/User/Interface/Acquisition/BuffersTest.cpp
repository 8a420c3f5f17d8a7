/*
 * Checks who may free a buffer, when a list element may change and what a session sees of its
 * list, through the public kro and zkvorau calls. The usual path is to make a list, give each
 * element an address, a size and a command, configure a session with it, acquire, and compare the
 * bytes with the expected image. A configured session and its list stay tied together, so the
 * order of configure, start, stop and dispose decides which calls are refused. The later tests
 * share one list among several cameras, where the state of each session counts.
 */
#include "RampCamera.h"

#include <atomic>
#include <future>
#include <string>

namespace zkvora::test {
namespace {

// Gives each test an empty list of two elements. No tear-down here disposes of it, so a test is
// free to do so itself.
class BufferLists : public RampCamera {
protected:
    void SetUp() override
    {
        // A fatal failure in the base only returns from the base function; the macro is what stops
        // this one too.
        ASSERT_NO_FATAL_FAILURE(RampCamera::SetUp());
        ASSERT_EQ(kroCreateBufList(2, &list), KRO_SUCCESS);
    }

    KroBufferListId list = 0;
};

TEST_F(BufferLists, BuffersAreSizedByTheirSession)
{
    // Starts as a non-null address, so that the null found below proves that the failed call
    // cleared it.
    void* buffer = &list;
    // A size of 0 asks for the size of the session's image, and without a session there is none to
    // go by.
    EXPECT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, 0, &buffer), KRO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(buffer, nullptr);
    // An image takes 64 * 20 = 1280 bytes, so this is one byte short.
    EXPECT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 64 * 20 - 1, &buffer), KRO_ERR_BUFFER_TOO_SMALL);
    ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_ONBOARD, 0, &buffer), KRO_SUCCESS);
    EXPECT_EQ(kroDisposeBuffer(buffer), KRO_SUCCESS);

    void* loose = nullptr;
    ASSERT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, 1, &loose), KRO_SUCCESS);
    ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &buffer), KRO_SUCCESS);
    // Closing takes the session's buffer with it, so its address is unknown afterwards, while the
    // loose one belongs to no session and can still be disposed of.
    ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    EXPECT_EQ(kroDisposeBuffer(buffer), KRO_ERR_UNKNOWN_BUFFER);
    EXPECT_EQ(kroDisposeBuffer(loose), KRO_SUCCESS);
    EXPECT_EQ(kroDisposeBuffer(nullptr), KRO_SUCCESS);
}

TEST_F(BufferLists, ItemsKeepTheirWidthsAndTheirRules)
{
    void* address = nullptr;
    // Stores the variable's own address, which the read then puts in place of the null.
    EXPECT_EQ(kroSetBufferElement2(list, 1, KRO_ITEM_IMAGE, &address), KRO_SUCCESS);
    EXPECT_EQ(kroGetBufferElement(list, 1, KRO_ITEM_IMAGE, &address), KRO_SUCCESS);
    EXPECT_EQ(address, &address);
    // Written as a 64-bit item and read back as a pointer: both items reach the same address.
    EXPECT_EQ(
        kroSetBufferElement2(list, 1, KRO_ITEM_ADDRESS_64, uint64_t{reinterpret_cast<uintptr_t>(&list)}),
        KRO_SUCCESS);
    EXPECT_EQ(kroGetBufferElement(list, 1, KRO_ITEM_ADDRESS, &address), KRO_SUCCESS);
    EXPECT_EQ(address, &list);

    constexpr uint32_t kUntouched = 77;
    // Each row writes 256 and reads the item back. A flag reads as 1, where a cut to one byte
    // would give 0. The size and the element count accept element 9 of a list of two, and the
    // count stays 2 whatever is written. Element 2 is the first past the end for a command. A
    // refused read gives 0, except for the 64-bit item, which leaves the output untouched.
    const struct {
        uint32_t element, item;
        int32_t written, read;
        uint32_t value;
    } cases[] = {
        {0, KRO_ITEM_USER_WORD, 0, 0, 256},
        {0, KRO_ITEM_DRIVER_FREES, 0, 0, 1},
        {9, KRO_ITEM_BUFFER_SIZE, 0, 0, 256},
        {9, KRO_ITEM_NUM_ELEMENTS, 0, 0, 2},
        {2, KRO_ITEM_COMMAND, KRO_ERR_INVALID_ELEMENT, KRO_ERR_INVALID_ELEMENT, 0},
        {0, KRO_ITEM_ACTUAL_HEIGHT, KRO_ERR_ATTRIBUTE_NOT_SETTABLE, KRO_ERR_BUFFER_OVERWRITTEN, 0},
        {0, KRO_ITEM_ADDRESS_64, KRO_ERR_INVALID_ELEMENT_ITEM, KRO_ERR_INVALID_ELEMENT_ITEM, kUntouched},
    };
    for (const auto& c : cases) {
        // The second word catches a read that writes 64 bits where the item has 32.
        uint32_t words[2] = {kUntouched, kUntouched};
        EXPECT_EQ(kroSetBufferElement(list, c.element, c.item, 256), c.written) << std::hex << c.item;
        EXPECT_EQ(kroGetBufferElement(list, c.element, c.item, words), c.read) << std::hex << c.item;
        EXPECT_EQ(std::pair(words[0], words[1]), std::pair(c.value, kUntouched)) << std::hex << c.item;
    }
    EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
    EXPECT_EQ(kroDisposeBufList(list, false), KRO_ERR_INVALID_BUFFER_LIST);
}

TEST_F(BufferLists, AListBuiltByHandIsAcquiredIntoAndCleared)
{
    // Rows are 72 bytes apart but carry 64 pixels, which leaves 8 bytes at the end of each that no
    // image may touch.
    Use({.rowPixels = 72});
    Bytes buffer = Blank();
    EXPECT_EQ(zkvorauValidate(session), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, buffer.data()), KRO_SUCCESS);
    // Stopping at element 0 means that element 1 can stay empty.
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_COMMAND, KRO_COMMAND_STOP), KRO_SUCCESS);
    // The address alone is not enough: the element's size has not been set yet, and it has to
    // reach 72 * 20 = 1440 bytes.
    EXPECT_EQ(kroSessionConfigure(session, list), KRO_ERR_BUFFER_TOO_SMALL);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, 72 * 20), KRO_SUCCESS);
    ASSERT_EQ(kroSessionConfigure(session, list), KRO_SUCCESS);
    ASSERT_EQ(kroSessionAcquire(session, false, nullptr), KRO_SUCCESS);
    EXPECT_EQ(buffer, Image(0));

    uint32_t number = 9;
    EXPECT_EQ(zkvorauSessionGetOnboardBuffer(session, 0, &number, buffer.data()),
              KRO_ERR_ACQUIRING_TO_SYSTEM_MEMORY);
    // Index 1 is refused although the list was made with two elements, since the first one stops.
    EXPECT_EQ(kroSessionClearBuffer(session, 1, 7), KRO_ERR_INVALID_ARGUMENT);
    // Only the low byte of the value counts: 0x107 clears to 7.
    EXPECT_EQ(kroSessionClearBuffer(session, 0, 0x107), KRO_SUCCESS);
    Bytes cleared = Blank();
    // Builds the expected result row by row: 64 bytes of 7 from offset 0, 72, 144 and so on, with
    // the 8 bytes between as they were.
    for (uint32_t row = 0; row < 20; ++row)
        std::fill_n(&cleared[row * 72], 64, 7);
    EXPECT_EQ(buffer, cleared);
}

TEST_F(BufferLists, TheSessionCountsTheBuffersOfItsListOnlyWhileTheListExists)
{
    const auto numBuffers = [&](int32_t expected) {
        // Starts at 99, so that a 0 shows that the call wrote the count even when it returned an
        // error.
        uint32_t count = 99;
        EXPECT_EQ(kroGetAttribute(session, KRO_ATTR_NUM_BUFFERS, &count), expected);
        return count;
    };
    EXPECT_EQ(numBuffers(KRO_ERR_EMPTY_BUFFER_LIST), 0u);

    std::vector<void*> buffers = Buffers(2);
    for (uint32_t element = 0; element < 2; ++element) {
        ASSERT_EQ(kroSetBufferElement2(list, element, KRO_ITEM_ADDRESS, buffers[element]), KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, element, KRO_ITEM_BUFFER_SIZE, 64 * 20), KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, element, KRO_ITEM_COMMAND,
                                       element == 0 ? KRO_COMMAND_NEXT : KRO_COMMAND_STOP),
                  KRO_SUCCESS);
    }
    ASSERT_EQ(kroSessionConfigure(session, list), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_CURRENT_BUFLIST), list);
    EXPECT_EQ(numBuffers(KRO_SUCCESS), 2u);

    // The session still holds the list it was configured with, but its id names nothing any more.
    ASSERT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
    EXPECT_EQ(numBuffers(KRO_ERR_EMPTY_BUFFER_LIST), 0u);
}

TEST_F(BufferLists, DisposingOfABufferRacesAnAcquisitionSafely)
{
    // Hands addresses to the other thread. The exchange takes an address and leaves null in one
    // step, so none is disposed of twice.
    std::atomic<void*> victim = nullptr;
    std::atomic<bool> over = false;
    // The future's destructor waits for the thread, which ends only once over is set. An ASSERT
    // that returned early from the loop below would therefore hang the test.
    const auto disposer = std::async(std::launch::async, [&] {
        while (!over) {
            kroDisposeBuffer(victim.exchange(nullptr));
            std::this_thread::yield();
        }
    });
    Bytes copy = Blank();
    for (int round = 0; round < 20; ++round) {
        void* snapped = nullptr;
        EXPECT_EQ(kroSnap(session, &snapped), KRO_SUCCESS);
        // The snapped buffer may now go at any moment during the ring set-up that follows.
        victim = snapped;

        void* ring[2] = {};
        EXPECT_EQ(kroRingSetup(session, 2, ring, 0, true), KRO_SUCCESS);
        victim = ring[0];
        // The slot is emptied before the disposal itself runs, so the copy and the stop below can
        // still overlap with it.
        EXPECT_TRUE(Eventually([&] { return victim == nullptr; }));
        EXPECT_EQ(kroSessionCopyBuffer(session, 0, copy.data(), true), KRO_SUCCESS);
        EXPECT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    }
    over = true;
}

/// Three cameras with the same small region: the first rings, the second shares its list, the third makes
/// buffers for it.
class SharedLists : public RampCamera {
protected:
    // Set in the constructor, because the base SetUp runs after it and needs the number of
    // cameras.
    SharedLists() { options.cameras = 3; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RampCamera::SetUp());
        // Camera 0 is opened by the base; the other two get the same region, so that buffers made
        // for one fit the others.
        for (uint32_t index = 1; index < 3; ++index) {
            const std::string name = "boardIndex:" + std::to_string(index);
            KroInterfaceId& id = index == 1 ? otherInterface : thirdInterface;
            KroSessionId& opened = index == 1 ? other : third;
            ASSERT_EQ(kroInterfaceOpen(name.c_str(), &id), KRO_SUCCESS);
            ASSERT_EQ(kroSessionOpen(id, &opened), KRO_SUCCESS);
            ASSERT_NO_FATAL_FAILURE(PlaceAlike(opened));
        }
    }

    /// A list that loops through the buffers.
    static KroBufferListId MakeList(const std::vector<void*>& buffers)
    {
        KroBufferListId made = 0;
        EXPECT_EQ(kroCreateBufList(static_cast<uint32_t>(buffers.size()), &made), KRO_SUCCESS);
        for (uint32_t element = 0; element < buffers.size(); ++element) {
            EXPECT_EQ(kroSetBufferElement2(made, element, KRO_ITEM_ADDRESS, buffers[element]), KRO_SUCCESS);
            EXPECT_EQ(kroSetBufferElement2(made, element, KRO_ITEM_BUFFER_SIZE, kImageBytes), KRO_SUCCESS);
            // The last element leads back to the first: two buffers get NEXT and LOOP, a single
            // one just LOOP.
            EXPECT_EQ(
                kroSetBufferElement2(made, element, KRO_ITEM_COMMAND,
                                     element + 1 == buffers.size() ? KRO_COMMAND_LOOP : KRO_COMMAND_NEXT),
                KRO_SUCCESS);
        }
        return made;
    }

    static uint32_t StateOf(KroSessionId id)
    {
        uint32_t state = 0;
        EXPECT_EQ(zkvorauGetExecutionState(id, &state), KRO_SUCCESS);
        return state;
    }

    // One byte for each pixel of the shared region, 64 wide and 20 high: 1280 bytes.
    static constexpr uint32_t kImageBytes = 64 * 20;
    KroInterfaceId otherInterface = 0;
    KroInterfaceId thirdInterface = 0;
    KroSessionId other = 0;
    KroSessionId third = 0;
};

// Before, the second configure took the list over, and the change let go of a buffer that the first camera's
// engine went on writing: memory that had gone back to the heap once its camera closed, or a buffer that a
// later kroCreateBuffer was given.
TEST_F(SharedLists, AChangeIsRefusedWhileAnySessionThatUsesTheListAcquires)
{
    for (const bool makerCloses : {true, false}) {
        SCOPED_TRACE(makerCloses ? "a third camera's set-up buffers, which it closes"
                                 : "buffers of the ringing camera, disposed of");
        // Runs the set-up again on top of the one that the test framework ran, so that each round
        // has its cameras opened for it, the third one included, which the first round closes.
        ASSERT_NO_FATAL_FAILURE(SetUp());
        std::vector<void*> made(2);
        if (makerCloses) {
            ASSERT_EQ(kroRingSetup(third, 2, made.data(), 0, false), KRO_SUCCESS);
        } else {
            for (void*& buffer : made)
                ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &buffer), KRO_SUCCESS);
        }
        const KroBufferListId shared = MakeList(made);
        UseSoftwareTrigger();
        ASSERT_EQ(kroSessionConfigure(session, shared), KRO_SUCCESS);
        ASSERT_EQ(kroSessionStartAcquisition(session), KRO_SUCCESS);
        // The third camera goes while the first one's engine still writes the buffers that it
        // made.
        if (makerCloses) {
            ASSERT_EQ(kroClose(thirdInterface, false), KRO_SUCCESS);
        }
        // The second session takes the list but never starts. The list's latest user is thus idle,
        // and the refusals below have to come from the first session.
        EXPECT_EQ(kroSessionConfigure(other, shared), KRO_SUCCESS);
        if (!makerCloses) {
            // Disposal succeeds although the engine still uses the buffers; their memory must not
            // be handed out again until it has finished.
            for (void* buffer : made)
                EXPECT_EQ(kroDisposeBuffer(buffer), KRO_SUCCESS);
        }

        // The replacement that the list must turn down; it is still blank at the end if no frame
        // reached it.
        Bytes mine = Blank();
        for (uint32_t element = 0; element < 2; ++element) {
            EXPECT_EQ(kroSetBufferElement(shared, element, KRO_ITEM_ADDRESS,
                                          reinterpret_cast<uintptr_t>(mine.data())),
                      KRO_ERR_ACQUIRING);
        }
        EXPECT_EQ(kroSetBufferElement(shared, 0, KRO_ITEM_BUFFER_SIZE, 4096), KRO_ERR_ACQUIRING);
        // Made after the old buffers were given up and filled with the guard value. Had one of
        // them received memory that the engine still writes, the frames below would overwrite the
        // guard.
        std::vector<void*> later(2);
        for (void*& buffer : later) {
            ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &buffer), KRO_SUCCESS);
            std::fill_n(static_cast<uint8_t*>(buffer), kImageBytes, kGuard);
        }
        // Four images go round the loop of two buffers twice.
        Trigger(4);
        EXPECT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
        EXPECT_EQ(mine, Blank());
        for (void* buffer : later) {
            const auto* bytes = static_cast<const uint8_t*>(buffer);
            EXPECT_EQ(std::count(bytes, bytes + kImageBytes, kGuard), kImageBytes);
            EXPECT_EQ(kroDisposeBuffer(buffer), KRO_SUCCESS);
        }
        EXPECT_EQ(kroDisposeBufList(shared, false), KRO_SUCCESS);
    }
}

// A list knows its sessions by their ids, and a camera that is closed while a call of another thread holds
// its board, and opened again meanwhile, has the same ones; the new open has never been configured with the
// list, whether the old one closed acquiring from it or not.
TEST_F(SharedLists, AListTreatsACameraOpenedAgainWithTheSameIdsAsANewSession)
{
    for (const bool acquiring : {true, false}) {
        SCOPED_TRACE(acquiring ? "closed while acquiring" : "closed while configured");
        ASSERT_NO_FATAL_FAILURE(SetUp());
        const std::vector<void*> buffers = Buffers(3);
        const KroBufferListId shared = MakeList({buffers[0], buffers[1]});
        UseSoftwareTrigger();
        ASSERT_EQ(kroSessionConfigure(session, shared), KRO_SUCCESS);
        if (acquiring) {
            ASSERT_EQ(kroSessionStartAcquisition(session), KRO_SUCCESS);
        }
        const KroInterfaceId closed = interfaceId;
        {
            // Holding the board across the close and the new open is what makes the new camera get
            // the same ids, as checked below.
            const BoardRef held = VORABoard::LookupAndAcquire(interfaceId);
            ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
            ASSERT_NO_FATAL_FAILURE(Open());
        }
        ASSERT_EQ(interfaceId, closed);
        ASSERT_NO_FATAL_FAILURE(PlaceAlike(session));

        uint32_t height = 0;
        // The new session has acquired nothing, so the list has no height to report, whatever the
        // old one did.
        EXPECT_EQ(kroGetBufferElement(shared, 0, KRO_ITEM_ACTUAL_HEIGHT, &height),
                  KRO_ERR_BUFFER_OVERWRITTEN);
        // Succeeds also in the round that closed while acquiring: the old acquisition must not
        // count against the new session.
        EXPECT_EQ(kroSetBufferElement(shared, 0, KRO_ITEM_ADDRESS, reinterpret_cast<uintptr_t>(buffers[2])),
                  KRO_SUCCESS);
        EXPECT_EQ(kroDisposeBufList(shared, false), KRO_SUCCESS);
    }
}

// Before, a change was refused only while the session configured last acquired, and stepped down only that
// one.
TEST_F(SharedLists, AListInTwoSessionsChangesOnlyWhileNeitherAcquiresAndEachSeesTheChange)
{
    const std::vector<void*> buffers = Buffers(3);
    const KroBufferListId shared = MakeList({buffers[0], buffers[1]});
    // Both wait for a trigger that never comes, so that neither camera writes the other's images.
    constexpr uint32_t kPatience = 60'000;
    // The trigger is set before the start, so that no frame can slip in ahead of it.
    for (const KroSessionId id : {session, other}) {
        ASSERT_EQ(kroSessionTriggerConfigure2(id, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, KRO_POLARITY_ACTIVE_HIGH,
                                              kPatience, KRO_TRIGGER_ACTION_BUFFER),
                  KRO_SUCCESS);
        ASSERT_EQ(kroSessionConfigure(id, shared), KRO_SUCCESS);
        ASSERT_EQ(kroSessionStartAcquisition(id), KRO_SUCCESS);
    }
    // The session configured last stops first. In the second pass only the one configured first
    // still acquires, and the change must be refused all the same.
    for (const KroSessionId stopping : {other, session}) {
        EXPECT_EQ(kroSetBufferElement(shared, 0, KRO_ITEM_ADDRESS, reinterpret_cast<uintptr_t>(buffers[2])),
                  KRO_ERR_ACQUIRING);
        EXPECT_EQ(kroSetBufferElement(shared, 1, KRO_ITEM_COMMAND, KRO_COMMAND_STOP), KRO_ERR_ACQUIRING);
        EXPECT_EQ(kroSessionStopAcquisition(stopping), KRO_SUCCESS);
    }
    // A stopped session is still configured, which is what lets the change below be seen to step
    // it down.
    for (const KroSessionId id : {session, other})
        EXPECT_EQ(StateOf(id), KRO_STATE_STOPPED);

    ASSERT_EQ(kroSetBufferElement(shared, 0, KRO_ITEM_ADDRESS, reinterpret_cast<uintptr_t>(buffers[2])),
              KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement(shared, 1, KRO_ITEM_COMMAND, KRO_COMMAND_STOP), KRO_SUCCESS);
    // The change takes both sessions from stopped back to initialized, so each has to be
    // configured again before it acquires.
    for (const KroSessionId id : {session, other})
        EXPECT_EQ(StateOf(id), KRO_STATE_INITIALIZED);
    for (const KroSessionId id : {session, other}) {
        // Wiped before each session, so that the second cannot pass on the image that the first
        // one left.
        std::ranges::fill(memory[2], kGuard);
        // Without this the acquisition would wait for a software trigger that the test never
        // sends.
        ASSERT_EQ(kroSessionTriggerClear(id), KRO_SUCCESS);
        ASSERT_EQ(kroSessionConfigure(id, shared), KRO_SUCCESS);
        // Comes to an end because element 1 now stops instead of looping; element 0 writes to the
        // third buffer, the one put in by the change.
        ASSERT_EQ(kroSessionAcquire(id, false, nullptr), KRO_SUCCESS);
        EXPECT_NE(memory[2], Blank());
    }
}

} // namespace
} // namespace zkvora::test
