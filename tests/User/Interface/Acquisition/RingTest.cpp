/*
 * Drives ring acquisitions on the simulated camera and compares the delivered bytes with the ramp
 * image that each frame number should give. Most tests start a ring on the fixture's buffers, let
 * a chosen number of frames in by software trigger, and then copy, hold or wait for images by
 * number or by slot. In a plain ring image n lands in slot n modulo the ring's length, which is
 * where the expected numbers and indices come from. Buffers that start out full of guard bytes
 * show whether a call wrote outside its image, or wrote at all when it failed.
 */
#include "RampCamera.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "User/Buffer/BufferManager.h"
#include "support/Eventually.h"

#include <zkvora/host.h>

#include <algorithm>
#include <array>
#include <future>

namespace zkvora::test {
namespace {

// Copy and Hold both leave the slot that the driver reported in index, so a test can check it
// straight after the call. The buffers that StartTriggeredRing hands to the driver live in memory,
// and slot i starts out as memory[i].
class Ring : public RampCamera {
protected:
    /// The number of the image that a copy delivers, which is checked, or the error.
    int32_t Copy(uint32_t number, uint32_t mode = KRO_OVERWRITE_FAIL)
    {
        Bytes copy = Blank();
        uint32_t actual = 0;
        const int32_t result =
            kroSessionCopyBufferByNumber(session, number, copy.data(), mode, &actual, &index);
        // The whole 4096 bytes are compared, so guard bytes around the image must survive a
        // success, and a failed call must leave the buffer untouched. The expected picture follows
        // the number reported back, since the request may be a constant such as the latest buffer.
        EXPECT_EQ(copy, result == KRO_SUCCESS ? Image(actual) : Blank()) << number;
        // Image numbers and errors share one signed value. Errors are negative, so a result of 0
        // or more means that an image was delivered.
        return result == KRO_SUCCESS ? static_cast<int32_t>(actual) : result;
    }

    // Takes the image out of the ring's reach until the session releases it. A failed assertion
    // here returns from this helper only, and the calling test goes on.
    void Hold(uint32_t number)
    {
        uint32_t actual = 0;
        ASSERT_EQ(kroExtractBuffer_dotNET(session, number, &actual, &index), KRO_SUCCESS);
        ASSERT_EQ(actual, number);
    }

    uint32_t index = 0;
};

TEST_F(Ring, PastItsWrapEveryOverwriteModeChoosesAlikeRunningAndStopped)
{
    // Ten images in four slots leave 6, 7, 8 and 9, in slots 2, 3, 0 and 1. Image 4 has been
    // overwritten, so each mode has to choose a different answer for it: the oldest is 6, the next
    // in slot 0 is 8, the newest is 9.
    StartTriggeredRing(4);
    Trigger(10);
    // The first pass ends the acquisition in its last step, so the second reads the same four
    // images from a stopped ring. Ending it a second time must succeed as well.
    for (const char* state : {"running", "stopped"}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(Copy(7), 7);
        EXPECT_EQ(index, 3u);
        EXPECT_EQ(Copy(4, KRO_OVERWRITE_GET_OLDEST), 6);
        EXPECT_EQ(Copy(4, KRO_OVERWRITE_GET_NEXT_ITERATION), 8);
        EXPECT_EQ(Copy(4, KRO_OVERWRITE_FAIL), KRO_ERR_BUFFER_OVERWRITTEN);
        EXPECT_EQ(Copy(4, KRO_OVERWRITE_GET_NEWEST), 9);
        EXPECT_EQ(Copy(KRO_BUFFER_OLDEST), 6);
        EXPECT_EQ(Copy(KRO_BUFFER_LATEST), 9);
        // Image 7 is still in the ring, as the first copy showed, so it is the mode 4 that makes
        // this fail.
        EXPECT_EQ(Copy(7, 4), KRO_ERR_BUFFER_OVERWRITTEN);

        Bytes byIndex = Blank();
        Bytes byNumber = Blank();
        // Index 4 is one past the last slot of a ring of four. The refused copy leaves byIndex
        // blank for the next call.
        EXPECT_EQ(kroSessionCopyBuffer(session, 4, byIndex.data(), false), KRO_ERR_BUFFER_OVERWRITTEN);
        EXPECT_EQ(kroSessionCopyArea(session, 3, 1, 2, 3, 4, byIndex.data(), 5, false), KRO_SUCCESS);
        EXPECT_EQ(kroSessionCopyAreaByNumber(session, 7, 1, 2, 3, 4, byNumber.data(), 5, KRO_OVERWRITE_FAIL,
                                             nullptr, nullptr),
                  KRO_SUCCESS);
        // The area is given as top 1, left 2, height 3, width 4, and counts from the region's
        // corner at left 16 and top 10. It therefore starts at sensor column 18 and row 11, packed
        // into rows of 5 pixels.
        EXPECT_EQ(byIndex, Image(7, {18, 11, 4, 3, 5}));
        EXPECT_EQ(byNumber, byIndex);
        ASSERT_EQ(kroSessionEndAcquisition(session), KRO_SUCCESS);
    }
    // Image 10 was not taken before the stop and can no longer come, which is a different error
    // from that of an image that has been overwritten.
    EXPECT_EQ(Copy(10), KRO_ERR_BUFFER_NOT_AVAILABLE);
    EXPECT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    // The last image, 9, lies in slot 9 % 4 = 1.
    EXPECT_EQ(index, 1u);
}

// A ring of one buffer always holds its latest image, and nothing older.
TEST_F(Ring, ARingOfOneHandsOutItsLatestImageRunningAndStopped)
{
    // After three frames the single slot holds image 2, so the oldest, the latest and the next
    // iteration are all the same image.
    StartTriggeredRing(1);
    Trigger(3);
    for (const char* state : {"running", "stopped"}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(Copy(2), 2);
        EXPECT_EQ(index, 0u);
        EXPECT_EQ(Copy(KRO_BUFFER_OLDEST), 2);
        EXPECT_EQ(Copy(1, KRO_OVERWRITE_GET_NEXT_ITERATION), 2);
        EXPECT_EQ(Copy(1, KRO_OVERWRITE_FAIL), KRO_ERR_BUFFER_OVERWRITTEN);

        uint32_t number = 0;
        void* image = nullptr;
        ASSERT_EQ(kroSessionExamineBuffer(session, KRO_BUFFER_LATEST, &number, &image), KRO_SUCCESS);
        EXPECT_EQ(number, 2u);
        // Examining gives the address of the ring's own buffer and not a copy, so the image must
        // be released before the next pass.
        EXPECT_EQ(image, memory[0].data());
        EXPECT_EQ(memory[0], Image(2));
        ASSERT_EQ(kroSessionReleaseBuffer(session), KRO_SUCCESS);
        ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    }
}

// An area whose far edge lies past the last coordinate is an area beyond the image like any other: a copy
// keeps what lies inside, and a snap of it is refused as a region beyond the window.
TEST_F(Ring, AnAreaThatRunsPastTheLastCoordinateIsCutAsAnyAreaBeyondTheImage)
{
    StartTriggeredRing(2);
    Trigger(2);
    // Requests the same area of image 1 in five ways and returns what each wrote, so one
    // comparison covers them all.
    const auto copies = [&](uint32_t top, uint32_t left, uint32_t height, uint32_t width) {
        constexpr uint32_t kRowPixels = 11;
        std::vector<Bytes> copies(5, Blank());
        void* grabbed = copies[2].data();
        void* const byReference = copies[3].data();
        EXPECT_EQ(
            kroSessionCopyArea(session, 1, top, left, height, width, copies[0].data(), kRowPixels, false),
            KRO_SUCCESS);
        EXPECT_EQ(kroSessionCopyAreaByNumber(session, 1, top, left, height, width, copies[1].data(),
                                             kRowPixels, KRO_OVERWRITE_FAIL, nullptr, nullptr),
                  KRO_SUCCESS);
        EXPECT_EQ(kroGrabArea(session, &grabbed, false, top, left, height, width, kRowPixels), KRO_SUCCESS);
        EXPECT_EQ(
            kroSessionCopyAreaFdHelper(session, 1, top, left, height, width, &byReference, kRowPixels, false),
            KRO_SUCCESS);
        const KroOccurrence occurrence = 21;
        EXPECT_EQ(kroSessionCopyAreaWithOccur(session, 1, top, left, height, width, copies[4].data(),
                                              kRowPixels, KRO_OVERWRITE_FAIL, &occurrence),
                  KRO_SUCCESS);
        // This copy is queued and finishes later. Its result is polled until it is ready, because
        // the buffer must not be compared or moved out while the copy may still write it.
        Status queued = KRO_ERR_OCCURRENCE_NOT_READY;
        uint32_t number = 0, index = 0, notReady = 0;
        EXPECT_TRUE(Eventually([&] {
            queued = kroGetOccurData(&occurrence, &number, &index, nullptr, &notReady);
            return queued != KRO_ERR_OCCURRENCE_NOT_READY;
        }));
        EXPECT_EQ(queued, KRO_SUCCESS);
        return copies;
    };
    // The region is 64 by 20, so from row 17 and column 61 three rows and three columns remain.
    const std::vector<Bytes> corner(5, Image(1, {16 + 61, 10 + 17, 3, 3, 11}));
    EXPECT_EQ(copies(17, 61, 9, 9), corner);
    EXPECT_EQ(copies(17, 61, UINT32_MAX, UINT32_MAX), corner);
    // Both sums come to exactly 2^32, which is 0 in 32 bits: 17 + (UINT32_MAX - 16) and 61 +
    // (UINT32_MAX - 60). An edge computed that way would seem to lie before its start.
    EXPECT_EQ(copies(17, 61, UINT32_MAX - 16, UINT32_MAX - 60), corner);
    // Here the far edge wraps to 8, which looks like a place inside the image. Nothing of the area
    // is inside, so the copies succeed and write nothing.
    EXPECT_EQ(copies(UINT32_MAX - 7, UINT32_MAX - 7, 16, 16), std::vector<Bytes>(5, Blank()));
    ASSERT_EQ(kroSessionEndAcquisition(session), KRO_SUCCESS);

    // Buffers refills and shrinks memory, which the ring was using, so the acquisition has to end
    // first.
    std::vector<void*> buffer = Buffers(1);
    for (const auto& [top, height] : {std::pair{0u, UINT32_MAX}, {UINT32_MAX - 7, 16u}})
        EXPECT_EQ(kroSnapArea(session, &buffer[0], top, 0, height, 16, 0), KRO_ERR_INVALID_ROI) << top;
    EXPECT_EQ(kroSnapArea(session, &buffer[0], 0, UINT32_MAX - 7, 5, 16, 0), KRO_ERR_INVALID_ROI);
    EXPECT_EQ(memory[0], Blank());
}

TEST_F(Ring, HeldBufferSurvivesAWrapAndTheLostFramesAreListed)
{
    sim::Camera().SetPacing(sim::Pacing::Stepped);
    StartTriggeredRing(3);
    Trigger(2);
    Hold(1);
    // Images 2 and 3 go into slots 2 and 0. The next two frames find slot 1 held and are lost.
    Trigger(4);
    EXPECT_EQ(memory[1], Image(1));

    uint32_t lost[3] = {99, 99, 99};
    EXPECT_EQ(kroSessionGetLostFramesList(session, lost, 3), KRO_SUCCESS);
    // A lost frame uses up no number, so both are listed as image 4, the one that was due. The
    // third entry keeps its 99.
    EXPECT_EQ(std::vector(lost, lost + 3), (std::vector{4u, 4u, 99u}));
    EXPECT_EQ(kroSessionReleaseBuffer(session), KRO_SUCCESS);
    // With slot 1 free again, the next frame becomes image 4.
    Trigger();
    EXPECT_EQ(Copy(KRO_BUFFER_LATEST), 4);
}

TEST_F(Ring, AnImageThatLeftItsSlotIsNotFoundThereAgain)
{
    // With this attribute one of the four buffers is set aside as a spare and three slots take
    // images. A copy swaps the spare into the slot that it reads, so image 2 ends up in the spare.
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_SKIP_ON_EXTRACT, 1u), KRO_SUCCESS);
    StartTriggeredRing(4);
    Trigger(3);
    EXPECT_EQ(Copy(2), 2);
    // The buffer of image 2 goes into slot 0, and comes out again with image 3.
    EXPECT_EQ(Copy(0), 0);
    Trigger();
    EXPECT_EQ(Copy(3), 3);
    EXPECT_EQ(Copy(2), KRO_ERR_BUFFER_OVERWRITTEN);
}

TEST_F(Ring, HeldBufferSurvivesAStop)
{
    void* buffers[2] = {};
    ASSERT_EQ(kroRingSetup(session, 2, buffers, 0, false), KRO_SUCCESS);
    // Only now and then would a frame slip in while the stop lets go of the buffer.
    for (int round = 0; round < 200; ++round) {
        // The hold is not released here: the stop does that. The first pixel, read while the image
        // was held, must still be there afterwards.
        uint32_t number = 0;
        void* image = nullptr;
        ASSERT_EQ(kroSessionStartAcquisition(session), KRO_SUCCESS);
        ASSERT_EQ(kroSessionExamineBuffer2(session, KRO_BUFFER_LATEST, &number, &image), KRO_SUCCESS);
        const uint8_t firstPixel = *static_cast<uint8_t*>(image);
        ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
        ASSERT_EQ(*static_cast<uint8_t*>(image), firstPixel) << round;
    }
}

// The engine writes a burst that it began before a stop, and reads as busy until it has: a stop that has
// given up waiting for its frame waits for that, so that no write reaches a buffer that the stop lets go.
TEST_F(Ring, AStopWaitsForTheBurstUnderWay)
{
    using Registers::ThirdGenFPGA::MorvaleDMA::DMAControl;
    constexpr uint32_t kNoPatience = 1;
    ASSERT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, KRO_POLARITY_ACTIVE_HIGH,
                                          kNoPatience, KRO_TRIGGER_ACTION_BUFFER),
              KRO_SUCCESS);
    ASSERT_EQ(kroRingSetup(session, 2, Buffers(2).data(), 0, true), KRO_SUCCESS);
    sim::Camera().HoldBursts(true);
    Set(KRO_ATTR_SEND_SOFTWARE_TRIGGER, 1);
    sim::Camera().AwaitHeldBurst();
    // The wait below looks for a stop command in the log, so older entries must go first.
    sim::Camera().ClearLog();

    auto stop = std::async(std::launch::async, [&] { return kroSessionStopAcquisition(session); });
    EXPECT_TRUE(Eventually([] {
        return std::ranges::count(sim::Camera().WritesTo(DMAControl::Offset), DMAControl::Stop) != 0;
    }));
    EXPECT_NE(sim::Camera().Peek(DMAControl::Offset) & DMAControl::Busy, 0u);
    // The burst must be let go before the result is fetched, because the stop is waiting for an
    // engine that cannot finish until then.
    sim::Camera().HoldBursts(false);
    EXPECT_EQ(stop.get(), KRO_SUCCESS);
    EXPECT_EQ(sim::Camera().Peek(DMAControl::Offset) & DMAControl::Busy, 0u);
}

// A burst that outlasts the stop's patience leaves the engine running, which the close reports; the set-up's
// buffers that it may still write keep their memory, and it writes them after the close.
TEST_F(Ring, BuffersOfAnEngineThatACloseLeftRunningKeepTheirMemory)
{
    ASSERT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, KRO_POLARITY_ACTIVE_HIGH,
                                          1, KRO_TRIGGER_ACTION_BUFFER),
              KRO_SUCCESS);
    // Null entries make the driver supply the buffers, so their memory is the driver's to keep or
    // give back.
    std::array<void*, 2> made{};
    ASSERT_EQ(kroRingSetup(session, 2, made.data(), 0, true), KRO_SUCCESS);
    sim::Camera().HoldBursts(true);
    Set(KRO_ATTR_SEND_SOFTWARE_TRIGGER, 1);
    sim::Camera().AwaitHeldBurst();

    EXPECT_EQ(kroClose(interfaceId, true), KRO_ERR_DMA_BUSY);
    for (void* buffer : made)
        EXPECT_EQ(BufferManager::Instance()->StateOf(reinterpret_cast<uintptr_t>(buffer)),
                  BufferManager::State::Freed);
    // The late write happens now, and waiting for idle makes it fall within this test.
    sim::Camera().HoldBursts(false);
    sim::Camera().WaitUntilIdle();
}

TEST_F(Ring, ABufferHeldAcrossAnAbortDoesNotHinderTheNextRing)
{
    StartTriggeredRing(2);
    Trigger();
    Hold(0);
    ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    EXPECT_EQ(kroSessionReleaseBuffer(session), KRO_SUCCESS);

    StartTriggeredRing(2);
    // Image 2 belongs in slot 0, whose buffer was held before the abort. A hold that lived on
    // would cost this frame.
    Trigger(3);
    EXPECT_EQ(Copy(KRO_BUFFER_LATEST), 2);
}

TEST_F(Ring, WithASpareAStoppedRingStillNamesTheRightBuffers)
{
    Set(KRO_ATTR_SKIP_ON_EXTRACT, 1);
    StartTriggeredRing(4);
    // Copying each image as it comes swaps the buffer of every slot at least once before the stop,
    // so slots and buffers no longer match as they did at set-up.
    for (int32_t number = 0; number < 5; ++number) {
        Trigger();
        ASSERT_EQ(Copy(number), number);
    }
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    for (const int32_t number : {2, 3, 4})
        EXPECT_EQ(Copy(number), number);

    // The shuffle outlives the run. Here image 2's buffer goes back into the ring and is filled again.
    ASSERT_EQ(kroSessionStartAcquisition(session), KRO_SUCCESS);
    // Numbers start again at 0 with the new run, and images 0 to 2 fill the three slots.
    Trigger(3);
    ASSERT_EQ(Copy(2), 2);
    ASSERT_EQ(Copy(0), 0);
    Trigger();
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    EXPECT_EQ(Copy(1), 1);
    EXPECT_EQ(Copy(2), KRO_ERR_BUFFER_OVERWRITTEN);
    EXPECT_EQ(Copy(3), 3);
}

TEST_F(Ring, WaitingForTheNextImageBlocksUntilItComes)
{
    StartTriggeredRing(3);
    Trigger();
    EXPECT_EQ(kroSessionWaitBuffer(session, 0, 0), KRO_SUCCESS);
    EXPECT_EQ(kroSessionWaitBuffer(session, 1, 1), KRO_ERR_TIMEOUT);

    Bytes grabbed = Blank();
    Bytes copied = Blank();
    void* buffer = grabbed.data();
    auto grab = std::async(std::launch::async, kroGrab, session, &buffer, true);
    auto copy = std::async(std::launch::async, kroSessionCopyBuffer, session, 1, copied.data(), true);
    // Two callers and the driver's own wait make three. Triggering earlier could let a caller
    // arrive after image 1 and wait for a frame that does not come.
    EXPECT_TRUE(AwaitWaits(3));
    Trigger();
    EXPECT_EQ(grab.get(), KRO_SUCCESS);
    EXPECT_EQ(copy.get(), KRO_SUCCESS);
    EXPECT_EQ(grabbed, Image(1));
    EXPECT_EQ(copied, Image(1));
}

TEST_F(Ring, CopiesFromAFreeRunningRingAreNeverTorn)
{
    ASSERT_EQ(kroRingSetup(session, 3, Buffers(3).data(), 0, true), KRO_SUCCESS);
    // The oldest image is the next to be overwritten, so its copy races the engine. Copy compares
    // every byte, and a mix of two frames would fail there.
    for (int round = 0; round < 100; ++round)
        ASSERT_GE(Copy(round % 2 ? KRO_BUFFER_NEXT : KRO_BUFFER_OLDEST), 0);
}

/// Two cameras, and a list of the caller's that both are configured with.
class RingInTwo : public Ring {
protected:
    // Set in the constructor, which runs before SetUp, so that the simulation starts with both
    // cameras.
    RingInTwo() { options.cameras = 2; }

    void SetUp() override
    {
        // The base set-up comes first because the second camera copies the placement that it
        // chooses.
        ASSERT_NO_FATAL_FAILURE(Ring::SetUp());
        ASSERT_NO_FATAL_FAILURE(OpenSecondCamera(otherInterface, other));
    }

    /// A loop of `count` of the fixture's buffers.
    KroBufferListId MakeLoop(uint32_t count)
    {
        // The list refers to the buffers in memory, so Buffers must not be called again while a
        // session uses the list.
        KroBufferListId list = 0;
        EXPECT_EQ(kroCreateBufList(count, &list), KRO_SUCCESS);
        const std::vector<void*> buffers = Buffers(count);
        EXPECT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, uint32_t{4096}), KRO_SUCCESS);
        for (uint32_t element = 0; element < count; ++element) {
            EXPECT_EQ(kroSetBufferElement2(list, element, KRO_ITEM_ADDRESS, buffers[element]), KRO_SUCCESS);
            // The last element loops back to the first, which makes the list a ring. For three
            // elements the commands are next, next, loop.
            EXPECT_EQ(kroSetBufferElement2(list, element, KRO_ITEM_COMMAND,
                                           element + 1 < count ? KRO_COMMAND_NEXT : KRO_COMMAND_LOOP),
                      KRO_SUCCESS);
        }
        return list;
    }

    KroInterfaceId otherInterface = 0;
    KroSessionId other = 0;
};

// The second camera's validation, with a spare set aside, rewrote the list's count of active buffers. Before,
// the first camera then named index 0 for image 4 in its status, and refused a copy at index 2 of its own
// ring of 3 as gone.
TEST_F(RingInTwo, EachCameraReadsTheRingThatItWasConfiguredWith)
{
    UseSoftwareTrigger();
    const KroBufferListId list = MakeLoop(3);
    ASSERT_EQ(kroSessionConfigure(session, list), KRO_SUCCESS);
    ASSERT_EQ(kroSessionStartAcquisition(session), KRO_SUCCESS);
    // Five images in three slots leave 3, 4 and 2 in slots 0, 1 and 2. With a count of two, image
    // 4 would be looked for in slot 4 % 2 = 0 instead of 4 % 3 = 1.
    Trigger(5);
    ASSERT_EQ(kroSetAttribute2(other, KRO_ATTR_SKIP_ON_EXTRACT, 1), KRO_SUCCESS);
    // Configured only now, while the first camera is running and its ring has wrapped, so that a
    // change to the shared list would show in the reads below.
    ASSERT_EQ(kroSessionConfigure(other, list), KRO_SUCCESS);

    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "stopped");
        uint32_t acquiring = 0;
        uint32_t last = 0;
        uint32_t lastIndex = 0;
        ASSERT_EQ(kroSessionStatus_v2(session, &acquiring, &last, &lastIndex), KRO_SUCCESS);
        EXPECT_EQ(last, 4u);
        EXPECT_EQ(lastIndex, 1u);
        EXPECT_EQ(Get(KRO_ATTR_LAST_TRANSFERRED_BUFFER_INDEX), 1u);

        for (uint32_t element = 0; element < 3; ++element) {
            Bytes copied = Blank();
            ASSERT_EQ(kroSessionCopyBuffer(session, element, copied.data(), false), KRO_SUCCESS) << element;
            EXPECT_EQ(copied, Image(element == 0 ? 3 : element == 1 ? 4 : 2)) << element;
        }
        EXPECT_EQ(Copy(KRO_BUFFER_LATEST), 4);
        EXPECT_EQ(index, 1u);
        uint32_t examined = 0;
        void* buffer = nullptr;
        ASSERT_EQ(kroSessionExamineBuffer2(session, KRO_BUFFER_LATEST, &examined, &buffer), KRO_SUCCESS);
        EXPECT_EQ(examined, 4u);
        EXPECT_EQ(buffer, memory[1].data());
        EXPECT_EQ(kroSessionReleaseBuffer(session), KRO_SUCCESS);
        ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    }
    EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
