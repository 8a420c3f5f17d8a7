/*
 * Checks the calls that set up and run an acquisition in one step, by comparing whole buffers with
 * Image(n), the picture expected in frame n counted from the start of that acquisition. The
 * fixture supplies the session, the placement of the picture in a buffer and memory, the test's
 * own buffers; a null entry asks the driver for a buffer instead, which is read through PixelsOf.
 * The first tests run once per placement, the later ones cover refusals, states, ownership of
 * buffers and lists, timeouts and failed allocations. With the software trigger on, frames come
 * only from Trigger, and a running session must be stopped or aborted before its next set-up.
 */
#include "RampCamera.h"
#include "support/Allocations.h"

#include <zkvora/host.h>

#include <functional>
#include <iterator>
#include <set>

namespace zkvora::test {
namespace {

/// Packed; with gaps and offsets; and with an X offset that pushes the last row beyond the reported size.
class EveryLayout : public RampCamera, public testing::WithParamInterface<Placement> {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns only from that function. The wrapper ends
        // this one too, so Use never works on a session that did not open.
        ASSERT_NO_FATAL_FAILURE(RampCamera::SetUp());
        Use(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Acquiring, EveryLayout,
                         testing::Values(Placement{}, Placement{.rowPixels = 80, .xOffset = 8, .yOffset = 2},
                                         Placement{.xOffset = 128, .yOffset = 1}));

TEST_P(EveryLayout, SnapGivesTheRamp)
{
    // Both buffers expect Image(0), not Image(0) and Image(1), because each snap is an acquisition
    // of its own and its frames are counted from 0 again.
    for (void* buffer : Buffers(2))
        ASSERT_EQ(kroSnap(session, &buffer), KRO_SUCCESS);
    EXPECT_EQ(memory[0], Image(0));
    EXPECT_EQ(memory[1], Image(0));

    void* own = nullptr;
    ASSERT_EQ(kroSnap(session, &own), KRO_SUCCESS);
    EXPECT_EQ(PixelsOf(own), Image(0));
}

// The last row of the image ends (X offset + width - row pixels) pixels beyond the rows it starts in.
TEST_P(EveryLayout, ABufferOfTheReportedSizeHoldsTheImageToItsLastPixel)
{
    uint32_t size = 0;
    ASSERT_EQ(kroSessionGetBufferSize(session, &size), KRO_SUCCESS);
    // The braces make the row count a size_t before the multiplication, so the product is not
    // formed in 32 bits. The reported size has to be the larger of the two values: the full rows
    // win while the last row ends inside them, and End() wins when the X offset pushes it out.
    const size_t rows = size_t{placement.yOffset + placement.height} * placement.rowPixels;
    EXPECT_EQ(size, std::max(rows, placement.End()));

    void* buffer = nullptr;
    // One byte less than the reported size must already be refused, which shows that the size is
    // the exact minimum and not a rounded-up one.
    EXPECT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, size - 1, &buffer), KRO_ERR_BUFFER_TOO_SMALL);
    // The null entry makes the driver allocate, and the last argument, false, leaves the ring
    // configured but not started. That is enough for the session's current list to exist and for
    // its first element to be asked for the buffer size.
    ASSERT_EQ(kroRingSetup(session, 1, &buffer, 0, false), KRO_SUCCESS);
    uint32_t listSize = 0;
    ASSERT_EQ(kroGetBufferElement(Get(KRO_ATTR_CURRENT_BUFLIST), 0, KRO_ITEM_BUFFER_SIZE, &listSize),
              KRO_SUCCESS);
    EXPECT_EQ(listSize, size);

    buffer = Buffers(1)[0];
    ASSERT_EQ(kroSnap(session, &buffer), KRO_SUCCESS);
    EXPECT_EQ(memory[0], Image(0));
    // The test's memory is larger than the reported size and filled with kGuard beyond the
    // picture, so a write past the size changes a guard byte and is caught here.
    EXPECT_TRUE(
        std::all_of(memory[0].begin() + size, memory[0].end(), [](uint8_t b) { return b == kGuard; }));
}

TEST_P(EveryLayout, AreaSnapOnAConfiguredSessionGivesTheAreaAndRestoresTheRegion)
{
    std::vector<void*> buffers = Buffers(3);
    ASSERT_EQ(kroRingSetup(session, 1, buffers.data(), 0, false), KRO_SUCCESS);
    // The area is given as top 100, left 32, height 5, width 16 and 24 pixels to a row, while the
    // expected placement starts with left and top, hence {32, 100, 16, 5, 24}. The buffer offsets
    // of the session still apply to an area.
    ASSERT_EQ(kroSnapArea(session, &buffers[1], 100, 32, 5, 16, 24), KRO_SUCCESS);
    EXPECT_EQ(memory[1], Image(0, {32, 100, 16, 5, 24, placement.xOffset, placement.yOffset}));

    // An area 5000 rows high is refused. The full snap after it must give the whole picture, so
    // neither the area that worked nor the one that failed may leave its region behind in the
    // session.
    EXPECT_LT(kroSnapArea(session, &buffers[2], 0, 0, 5000, 16, 0), 0);
    ASSERT_EQ(kroSnap(session, &buffers[2]), KRO_SUCCESS);
    EXPECT_EQ(memory[2], Image(0));
}

TEST_P(EveryLayout, GrabGivesTheLatestImage)
{
    UseSoftwareTrigger();
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    // Five triggers give frames 0 to 4, so the latest image is number 4 in each grab below. No
    // trigger follows, and the grabs therefore all see the same frame.
    Trigger(5);

    std::vector<void*> buffers = Buffers(2);
    ASSERT_EQ(kroGrab(session, &buffers[0], false), KRO_SUCCESS);
    EXPECT_EQ(memory[0], Image(4));
    // A grabbed area counts from the corner of the acquired region, not of the sensor: left is 16
    // + 61 = 77 and top is 10 + 17 = 27. The 9 by 9 pixels asked for would run over the right and
    // bottom edges of the region, so only 3 by 3 arrive, still laid out in rows of 11.
    ASSERT_EQ(kroGrabArea(session, &buffers[1], false, 17, 61, 9, 9, 11), KRO_SUCCESS);
    EXPECT_EQ(memory[1], Image(4, {16 + 61, 10 + 17, 3, 3, 11, placement.xOffset, placement.yOffset}));

    void* own = nullptr;
    ASSERT_EQ(kroGrab(session, &own, false), KRO_SUCCESS);
    EXPECT_EQ(PixelsOf(own), Image(4));
}

TEST_P(EveryLayout, SequenceFillsTheCallersBuffersAndItsOwn)
{
    std::vector<void*> buffers = Buffers(4);
    // The null in the middle mixes the two kinds of buffer in one list. The driver must write the
    // address of its own buffer back into this entry and leave the other three as they are.
    buffers[2] = nullptr;
    const uint32_t skips[4] = {};
    ASSERT_EQ(kroSequenceSetup(session, 4, buffers.data(), skips, true, false), KRO_SUCCESS);
    for (const uint32_t index : {0, 1, 3})
        EXPECT_EQ(memory[index], Image(index));
    EXPECT_EQ(PixelsOf(buffers[2]), Image(2));
}

TEST_P(EveryLayout, RingIsExaminedInPlaceAndCopied)
{
    StartTriggeredRing(3);
    // Five frames in a ring of three land in slot n % 3: frames 3 and 4 overwrite slots 0 and 1,
    // and frame 2 stays in slot 2. So the latest, number 4, is examined in memory[1], buffer 2 can
    // still be copied, and the ring ends as images 3, 4, 2.
    Trigger(5);
    uint32_t number = 0;
    void* buffer = nullptr;
    ASSERT_EQ(kroSessionExamineBuffer(session, KRO_BUFFER_LATEST, &number, &buffer), KRO_SUCCESS);
    EXPECT_EQ(number, 4u);
    EXPECT_EQ(buffer, memory[1].data());
    EXPECT_EQ(kroSessionReleaseBuffer(session), KRO_SUCCESS);

    Bytes copy = Blank();
    ASSERT_EQ(kroSessionCopyBuffer(session, 2, copy.data(), false), KRO_SUCCESS);
    EXPECT_EQ(copy, Image(2));
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    EXPECT_EQ(memory, (std::vector{Image(3), Image(4), Image(2)}));
}

using Setups = RampCamera;

TEST_F(Setups, TheSnapBufferIsKeptUntilItIsTooSmall)
{
    void* buffers[3] = {};
    ASSERT_EQ(kroSnap(session, &buffers[0]), KRO_SUCCESS);
    ASSERT_EQ(kroSnap(session, &buffers[1]), KRO_SUCCESS);
    EXPECT_EQ(buffers[0], buffers[1]);
    // A height of 40 needs more room than the kept buffer has, so this snap must bring a new one
    // with a different address.
    Use({.height = 40});
    ASSERT_EQ(kroSnap(session, &buffers[2]), KRO_SUCCESS);
    EXPECT_EQ(PixelsOf(buffers[2]), Image(0));
    EXPECT_NE(buffers[2], buffers[0]);
    // The smaller one went when it was replaced.
    EXPECT_EQ(kroDisposeBuffer(buffers[0]), KRO_ERR_UNKNOWN_BUFFER);
}

TEST_F(Setups, ARunningSessionRefusesThemAndRunsOn)
{
    StartTriggeredRing(2);
    void* buffer = nullptr;
    const uint32_t skip = 0;
    EXPECT_EQ(kroSnap(session, &buffer), KRO_ERR_ACQUIRING);
    EXPECT_EQ(kroSnapArea(session, &buffer, 0, 0, 8, 8, 0), KRO_ERR_ACQUIRING);
    EXPECT_EQ(kroGrabSetup(session, true), KRO_ERR_ACQUIRING);
    EXPECT_EQ(kroSequenceSetup(session, 1, &buffer, &skip, true, true), KRO_ERR_ACQUIRING);
    // An empty list is refused as empty when the session is idle, but here the answer is that it
    // is acquiring: the running state is checked before the arguments.
    EXPECT_EQ(kroRingSetup(session, 0, &buffer, 0, true), KRO_ERR_ACQUIRING);
    EXPECT_EQ(kroSequenceSetup(session, 0, &buffer, &skip, true, true), KRO_ERR_ACQUIRING);
    EXPECT_EQ(buffer, nullptr);
    Trigger();
    EXPECT_EQ(memory[0], Image(0));

    EXPECT_EQ(kroSessionConfigure(session, Get(KRO_ATTR_CURRENT_BUFLIST)), KRO_ERR_ACQUIRING);
    // One trigger has filled buffer 0 only. Buffer 1 is asked for with no time to wait, so it is
    // not available, and the refused calls have not produced a frame of their own.
    EXPECT_EQ(kroSessionWaitBuffer(session, 1, 0), KRO_ERR_BUFFER_NOT_AVAILABLE);
}

// Only a change of the triggers waits for the acquisition to end; the rest stop it or leave it be. A session
// that was stepped down to Created is stepped up by the abort alone, and has given up the encoder.
TEST_F(Setups, StopClearAbortAndEncoderResetAnswerInEveryState)
{
    constexpr uint32_t kCreated = KRO_STATE_CREATED;
    constexpr uint32_t kPreinit = KRO_STATE_PREINITIALIZED;
    constexpr uint32_t kInitialized = KRO_STATE_INITIALIZED;
    constexpr uint32_t kValidated = KRO_STATE_VALIDATED;
    constexpr uint32_t kConfigured = KRO_STATE_ACQUISITION_CONFIGURED;
    constexpr uint32_t kRunning = KRO_STATE_RUNNING;
    constexpr uint32_t kStopped = KRO_STATE_STOPPED;
    constexpr int32_t kNoEncoder = KRO_ERR_NO_ENCODER;
    constexpr int32_t kAcquiring = KRO_ERR_ACQUIRING;
    // This lambda returns a value, so it can only use EXPECT: the fatal ASSERT macros need a
    // function that returns void, as reach below does.
    const auto state = [&] {
        uint32_t now = 0;
        EXPECT_EQ(zkvorauGetExecutionState(session, &now), KRO_SUCCESS);
        return now;
    };
    // Brings the session to the wanted state from whatever state the previous call left. It first
    // goes back to Initialized, which also ends a running ring, and applies the placement again.
    // The comparison with kConfigured relies on the state constants being ordered: Configured,
    // Running and Stopped need a ring, the others do not. Stopped is reached by starting the ring
    // and then changing the state, while Configured and Running come from the set-up alone.
    const auto reach = [&](uint32_t wanted) {
        ASSERT_EQ(zkvorauChangeExecutionState(session, kInitialized), KRO_SUCCESS);
        Use(placement);
        if (wanted >= kConfigured) {
            UseSoftwareTrigger();
            ASSERT_EQ(kroRingSetup(session, 2, Buffers(2).data(), 0, wanted != kConfigured), KRO_SUCCESS);
        }
        if (wanted != kConfigured && wanted != kRunning) {
            ASSERT_EQ(zkvorauChangeExecutionState(session, wanted), KRO_SUCCESS);
        }
        ASSERT_EQ(state(), wanted);
    };
    struct Outcome {
        int32_t status;
        uint32_t state;
    };
    // The order of the four outcomes has to match the order of the calls array below, because the
    // two are paired by index.
    struct Row {
        uint32_t state;
        Outcome stop, clear, abort, encoder;
    };
    // From each state: what a stop, a clear, an abort and an encoder reset give, and the state after.
    const Row rows[] = {
        {kCreated, {0, kCreated}, {0, kCreated}, {0, kInitialized}, {kNoEncoder, kCreated}},
        {kPreinit, {0, kPreinit}, {0, kPreinit}, {0, kInitialized}, {0, kPreinit}},
        {kInitialized, {0, kInitialized}, {0, kInitialized}, {0, kInitialized}, {0, kInitialized}},
        {kValidated, {0, kValidated}, {0, kInitialized}, {0, kInitialized}, {0, kValidated}},
        {kConfigured, {0, kConfigured}, {0, kInitialized}, {0, kInitialized}, {0, kConfigured}},
        {kRunning, {0, kStopped}, {kAcquiring, kRunning}, {0, kInitialized}, {0, kRunning}},
        {kStopped, {0, kStopped}, {0, kInitialized}, {0, kInitialized}, {0, kStopped}},
    };
    uint32_t index = 0;
    const std::pair<const char*, std::function<int32_t()>> calls[] = {
        {"stop", [&] { return kroSessionStopAcquisition(session); }},
        {"clear", [&] { return kroSessionTriggerClear(session); }},
        {"abort", [&] { return kroSessionAbort(session, &index); }},
        {"encoder reset", [&] { return kroEncoderResetPosition(session); }},
    };
    for (const Row& row : rows) {
        const Outcome outcomes[] = {row.stop, row.clear, row.abort, row.encoder};
        for (size_t call = 0; call < std::size(calls); ++call) {
            SCOPED_TRACE(testing::Message() << calls[call].first << " from state " << std::hex << row.state);
            // The state is reached afresh before every call, since a call may have moved it. After
            // a stop from Running, for example, the session is Stopped, and the clear must again
            // start from Running.
            reach(row.state);
            EXPECT_EQ(calls[call].second(), outcomes[call].status);
            EXPECT_EQ(state(), outcomes[call].state);
        }
    }
    reach(kCreated);
    ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    EXPECT_EQ(index, KRO_BUFFER_NONE);
}

TEST_F(Setups, BadArgumentsAreRefused)
{
    void* buffer = nullptr;
    EXPECT_EQ(kroRingSetup(session, 0, &buffer, 0, true), KRO_ERR_EMPTY_BUFFER_LIST);
    EXPECT_EQ(kroRingSetup(session, 1, nullptr, 0, true), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroSequenceSetup(session, 1, &buffer, nullptr, true, true), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroRingSetup_dotNET(session, 1, &buffer, 0, true, 7), KRO_ERR_INVALID_BUFFER_LIST);

    // A caller's list that is too short takes none of the ring, and the ring's array gets no buffers.
    KroBufferListId two = 0;
    ASSERT_EQ(kroCreateBufList(2, &two), KRO_SUCCESS);
    // The set-up asks for three buffers and the list has two elements. Nothing may be half done:
    // the array stays null, and element 0 of the list, which would have fitted, holds no address
    // either.
    void* three[3] = {};
    EXPECT_EQ(kroRingSetup_dotNET(session, 3, three, 0, true, two), KRO_ERR_INVALID_ELEMENT);
    EXPECT_EQ(std::ranges::count(three, nullptr), 3);
    // Starts as a non-null pointer, so that the null expected after the call can only have been
    // written by it.
    void* address = &two;
    EXPECT_EQ(kroGetBufferElement(two, 0, KRO_ITEM_ADDRESS, &address), KRO_SUCCESS);
    EXPECT_EQ(address, nullptr);
    // 0x10000 rows of 0x10000 pixels make 2^32 bytes, which is 0 in 32 bits. The size must be
    // worked out without wrapping, or the area would seem to fit.
    EXPECT_EQ(kroGrabArea(session, &buffer, false, 0, 0, 0x10000, 8, 0x10000), KRO_ERR_BUFFER_TOO_SMALL);
    // 0x04000000 is 2^26 rows, so with 64 or more pixels to a row the offset alone takes 2^32
    // bytes. Snap and ring must both refuse this instead of allocating the wrapped size.
    Set(KRO_ATTR_YOFF_BUFFER, 0x04000000);
    EXPECT_EQ(kroSnap(session, &buffer), KRO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(kroRingSetup(session, 1, &buffer, 0, true), KRO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(Setups, TheSessionDisposesOfItsOwnListButNotOfTheCallers)
{
    void* buffers[2] = {};
    uint32_t index = 0;
    ASSERT_EQ(kroRingSetup(session, 2, buffers, 0, false), KRO_SUCCESS);
    // The id has to be read before the abort, which lets the session's list go. Locking the list
    // afterwards serves as the probe for whether the id is still known.
    const KroBufferListId own = Get(KRO_ATTR_CURRENT_BUFLIST);
    ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    EXPECT_EQ(index, KRO_BUFFER_NONE);
    EXPECT_EQ(kroMemLock(own), KRO_ERR_INVALID_BUFFER_LIST);
    // The buffers that it put into the array went with it.
    EXPECT_EQ(kroDisposeBuffer(buffers[0]), KRO_ERR_UNKNOWN_BUFFER);

    KroBufferListId callers = 0;
    ASSERT_EQ(kroCreateBufList(2, &callers), KRO_SUCCESS);
    ASSERT_EQ(kroRingSetup_dotNET(session, 2, Buffers(2).data(), 0, true, callers), KRO_SUCCESS);
    ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    EXPECT_EQ(kroMemUnlock(callers), KRO_SUCCESS);
}

// The natural thing to do with the array that a set-up filled is to hand it to the next one.
TEST_F(Setups, TheDriversBuffersServeEveryLaterSetUpThatIsGivenThem)
{
    const uint32_t skips[3] = {};
    const std::function<int32_t(void**)> setups[] = {
        [&](void** buffers) { return kroRingSetup(session, 3, buffers, 0, true); },
        [&](void** buffers) { return kroSequenceSetup(session, 3, buffers, skips, true, true); },
    };
    for (const auto& setup : setups) {
        // An abort drops the software trigger, so it is set again for the second kind of set-up.
        UseSoftwareTrigger();
        void* buffers[3] = {};
        ASSERT_EQ(setup(buffers), KRO_SUCCESS);
        // The same array; then one entry left for a new buffer; then the array that that made.
        for (const bool oneNew : {false, true, false}) {
            // The set-up starts the acquisition, and a running session refuses another one, so
            // each round stops first.
            ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
            if (oneNew)
                buffers[1] = nullptr;
            ASSERT_EQ(setup(buffers), KRO_SUCCESS);
            Trigger(3);
            // A set of three addresses shows that the new buffer did not take the place of one
            // that the array still names.
            EXPECT_EQ(std::set(buffers, buffers + 3).size(), 3u);
            for (uint32_t index = 0; index < 3; ++index)
                EXPECT_EQ(PixelsOf(buffers[index]), Image(index)) << index;
        }
        // The session's list goes with the abort, and its buffers with it.
        uint32_t last = 0;
        ASSERT_EQ(kroSessionAbort(session, &last), KRO_SUCCESS);
        for (void* buffer : buffers)
            EXPECT_EQ(kroDisposeBuffer(buffer), KRO_ERR_UNKNOWN_BUFFER);
    }
}

// The snap lets go of the ring's list before it acquires, and the buffer goes only with the snap's own list.
TEST_F(Setups, ASnapIntoABufferOfTheListThatItReplacesWritesIntoLiveMemory)
{
    for (const bool area : {false, true}) {
        void* buffers[1] = {};
        ASSERT_EQ(kroRingSetup(session, 1, buffers, 0, false), KRO_SUCCESS);
        EXPECT_EQ(area ? kroSnapArea(session, &buffers[0], 0, 0, 8, 16, 0) : kroSnap(session, &buffers[0]),
                  KRO_SUCCESS);
    }
}

// A list that names a buffer of another list's keeps it, whichever of the two the session lets go of first.
TEST_F(Setups, AListKeepsTheDriversBuffersThatItNames)
{
    UseSoftwareTrigger();
    void* buffers[2] = {};
    ASSERT_EQ(kroRingSetup(session, 2, buffers, 0, false), KRO_SUCCESS);
    KroBufferListId callers = 0;
    ASSERT_EQ(kroCreateBufList(1, &callers), KRO_SUCCESS);
    // The list is built by hand: the second of the ring's buffers as its address, a loop command
    // on the only element, and the size of a buffer. Configuring the session with it replaces the
    // ring's own list, yet the frame must still arrive in buffers[1].
    ASSERT_EQ(kroSetBufferElement(callers, 0, KRO_ITEM_ADDRESS, reinterpret_cast<uintptr_t>(buffers[1])),
              KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement(callers, 0, KRO_ITEM_COMMAND, KRO_COMMAND_LOOP), KRO_SUCCESS);
    uint32_t size = 0;
    ASSERT_EQ(kroSessionGetBufferSize(session, &size), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement(callers, 0, KRO_ITEM_BUFFER_SIZE, size), KRO_SUCCESS);

    ASSERT_EQ(kroSessionConfigure(session, callers), KRO_SUCCESS);
    ASSERT_EQ(kroSessionAcquire(session, true, nullptr), KRO_SUCCESS);
    Trigger();
    EXPECT_EQ(PixelsOf(buffers[1]), Image(0));
    uint32_t last = 0;
    ASSERT_EQ(kroSessionAbort(session, &last), KRO_SUCCESS);
    EXPECT_EQ(kroDisposeBufList(callers, false), KRO_SUCCESS);
}

TEST_F(Setups, ASnapThatTimesOutLeavesTheSessionUsable)
{
    UseSoftwareTrigger();
    Set(KRO_ATTR_FRAMEWAIT_MSEC, 5);
    void* buffer = nullptr;
    // No trigger comes within the 5 ms, so the snap gives up and hands out no buffer. The last
    // snap succeeds without a trigger because the abort has put the triggers back as well.
    EXPECT_EQ(kroSnap(session, &buffer), KRO_ERR_TIMEOUT);
    EXPECT_EQ(buffer, nullptr);

    uint32_t index = 0;
    ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    Set(KRO_ATTR_FRAMEWAIT_MSEC, 60'000);
    EXPECT_EQ(kroSnap(session, &buffer), KRO_SUCCESS);
}

TEST_F(Setups, SnapsSurviveEachFailedAllocation)
{
    const std::function<int32_t(void**)> snaps[] = {
        [&](void** buffer) { return kroSnap(session, buffer); },
        [&](void** buffer) { return kroSnapArea(session, buffer, 0, 0, 8, 16, 0); },
    };
    for (const auto& snap : snaps) {
        int32_t result = 0;
        void* own = nullptr;
        // Runs after each attempt, and struck tells whether an allocation was made to fail in it.
        // An attempt may survive the failure and succeed; if it fails, it must be for lack of
        // memory, give no buffer, and leave a session on which the same snap then works. The fresh
        // SetUp gives every attempt the same start.
        const auto check = [&](bool struck) {
            if (result != KRO_SUCCESS) {
                EXPECT_TRUE(struck && result == KRO_ERR_OUT_OF_MEMORY) << std::hex << result;
                EXPECT_EQ(own, nullptr);
                ASSERT_EQ(snap(&own), KRO_SUCCESS);
            }
            EXPECT_NE(own, nullptr);
            own = nullptr;
            SetUp();
        };
        FailEachAllocation([&] { result = snap(&own); }, check);
    }
}

TEST_F(Setups, ASequenceSurvivesEachFailedAllocation)
{
    int32_t result = 0;
    void* buffers[2] = {};
    const uint32_t skips[2] = {};
    const auto check = [&](bool struck) {
        if (result != KRO_SUCCESS) {
            EXPECT_TRUE(struck && result == KRO_ERR_OUT_OF_MEMORY) << std::hex << result;
            // The retry uses the test's own memory in place of the driver's buffers. PixelsOf
            // reads either kind, so the check of the second image below holds on both paths.
            std::ranges::copy(Buffers(2), buffers);
            ASSERT_EQ(kroSequenceSetup(session, 2, buffers, skips, true, false), KRO_SUCCESS);
        }
        EXPECT_EQ(PixelsOf(buffers[1]), Image(1));

        // A physical-memory map that could not grow stays failed until the module starts again.
        std::ranges::fill(buffers, nullptr);
        SetUp();
    };
    FailEachAllocation([&] { result = kroSequenceSetup(session, 2, buffers, skips, true, false); }, check);
}

} // namespace
} // namespace zkvora::test
