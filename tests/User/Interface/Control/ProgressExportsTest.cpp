/*
 * Checks what a session's progress, state and wait calls answer while a simulated camera is
 * stepped, stopped or taken down to the Created state. The fixture hands out the session and small
 * readers for status and state, and most tests move the unit with zkvorauChangeExecutionState and
 * then compare result codes. Two tests hold tables of named calls that run one after the other on
 * one Created session, so a call that changed the state would show at once. The last test lets a
 * second thread change the state while the main thread keeps calling.
 */
#include "support/OpenCamera.h"

#include "support/Eventually.h"

#include <zkvora/host.h>

#include <array>
#include <atomic>
#include <functional>
#include <thread>

namespace zkvora::test {
namespace {

// Fixture for a session whose camera delivers frames on demand. GetProgress and State wrap the two
// status calls and fail the test themselves if the call does not succeed, so callers compare
// values alone.
class ProgressExports : public OpenCamera {
protected:
    /// Whether it acquires, then the last buffer's number and index.
    using Progress = std::array<uint32_t, 3>;

    // Stepped pacing puts the frame count in the test's hands: after Step(10) the last buffer
    // number is 9, whatever the speed of the machine. A test that blocks in a wait has to choose
    // another pacing first, since nobody would call Step meanwhile.
    ProgressExports() { options.pacing = sim::Pacing::Stepped; }

    // The final argument starts the ring at once, so the status reads as acquiring right after
    // this call. A failed ASSERT here leaves only this helper; the test that called it goes on.
    void StartRing() { ASSERT_EQ(kroRingSetup(session, 4, ring_.data(), 0, true), KRO_SUCCESS); }

    Progress GetProgress() const
    {
        // Zeroed first, so that a failed call yields defined values to compare and not leftovers
        // from the stack.
        Progress p{};
        EXPECT_EQ(kroSessionStatus_v2(session, &p[0], &p[1], &p[2]), KRO_SUCCESS);
        return p;
    }

    uint32_t State() const
    {
        uint32_t state = 0;
        EXPECT_EQ(zkvorauGetExecutionState(session, &state), KRO_SUCCESS);
        return state;
    }

private:
    // A member and not a local of StartRing, so the array of buffer pointers is still there for as
    // long as the test runs.
    std::array<void*, 4> ring_{};
};

TEST_F(ProgressExports, TheStatusFollowsARingPastItsWrap)
{
    // Before a first frame there is neither a number nor an index, and both read KRO_BUFFER_NONE,
    // because 0 would name a real buffer.
    EXPECT_EQ(GetProgress(), (Progress{0, KRO_BUFFER_NONE, KRO_BUFFER_NONE}));
    StartRing();
    // Starting changes only the acquiring flag; without a step no buffer has been filled yet.
    EXPECT_EQ(GetProgress(), (Progress{1, KRO_BUFFER_NONE, KRO_BUFFER_NONE}));
    // Ten frames get the numbers 0 to 9 and go round the four buffers more than twice.
    sim::Camera().Step(10);
    // Acquisition and transfer are waited for separately, and both must be through before the
    // status is read, or it might still show an earlier buffer.
    EXPECT_EQ(zkvorauWaitForBufferAcquired(session, KRO_WAIT_FOREVER, 9), KRO_SUCCESS);
    EXPECT_EQ(zkvorauWaitForBufferTransferred(session, 9), KRO_SUCCESS);
    // The number keeps counting past the wrap while the index stays within the ring: 9 mod 4 is 1.
    EXPECT_EQ(GetProgress(), (Progress{1, 9, 1}));
    // The attributes cannot be written to a file while the ring is running.
    EXPECT_EQ(zkvorauWriteAttributes(session, "/c/attributes.txt"), KRO_ERR_ACQUIRING);

    // The change to Stopped is followed by a wait for the session, so that the status below is
    // read once the acquisition has ended.
    EXPECT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_STOPPED), KRO_SUCCESS);
    EXPECT_EQ(kroSessionWait(session), KRO_SUCCESS);
    // A stop clears the acquiring flag alone; the last number and index can still be read
    // afterwards.
    EXPECT_EQ(GetProgress(), (Progress{0, 9, 1}));
}

TEST_F(ProgressExports, TheIndexCountsOnlyElementsThatAcquire)
{
    KroBufferListId list = 0;
    ASSERT_EQ(kroCreateBufList(5, &list), KRO_SUCCESS);
    // All five elements share one image of a byte per pixel, as the test looks at indexes and not
    // at pixels.
    std::vector<uint8_t> image(640 * 480);
    for (uint32_t index = 0; index < 5; ++index) {
        // The element with the loop command takes a frame itself and then sends the list back to
        // its first element, so elements 3 and 4 are never reached.
        const uint32_t command = index == 2 ? KRO_COMMAND_LOOP : KRO_COMMAND_NEXT;
        ASSERT_EQ(kroSetBufferElement2(list, index, KRO_ITEM_ADDRESS, image.data()), KRO_SUCCESS);
        ASSERT_EQ(
            kroSetBufferElement2(list, index, KRO_ITEM_BUFFER_SIZE, static_cast<uint32_t>(image.size())),
            KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, index, KRO_ITEM_COMMAND, command), KRO_SUCCESS);
    }
    // Configuring attaches the list without starting; the change to Running below starts the
    // acquisition.
    ASSERT_EQ(kroSessionConfigure(session, list), KRO_SUCCESS);
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_RUNNING), KRO_SUCCESS);
    sim::Camera().Step(5);
    // The five frames fall on elements 0, 1, 2, 0, 1, so number 4 has index 1, which is 4 mod 3.
    // Counting all five elements would give 4 mod 5, index 4.
    EXPECT_EQ(GetProgress(), (Progress{1, 4, 1}));
    // Leaves Running before the test returns, because the list points into the local vector, which
    // is destroyed at the end of the scope.
    EXPECT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
}

TEST_F(ProgressExports, TheFixedWaitsEndWithAFrameOrWithTheFrameTimeOut)
{
    // The four waits share one signature, a session and no time-out argument, which lets them sit
    // in one list and be called alike.
    const auto waits = {kroWaitFrameStart, kroWaitFrameDone, kroSessionWaitVblank, kroWaitBuffComplete};
    // Makes each buffer wait for an edge on isolated input 0. The test never raises that input, so
    // no frame can complete and the wait below has to run into a time-out.
    ASSERT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_ISO_IN, 0, KRO_POLARITY_ACTIVE_HIGH, 5,
                                          KRO_TRIGGER_ACTION_BUFFER),
              KRO_SUCCESS);
    // Zero is no session, and each wait has to say so instead of blocking.
    for (const auto wait : waits)
        EXPECT_EQ(wait(0), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(kroWaitFrameDone(session), KRO_ERR_TIMEOUT);

    // The trigger has to go before the ring starts, or the waits below would time out as the one
    // above did.
    ASSERT_EQ(kroSessionTriggerClear(session), KRO_SUCCESS);
    // Timed pacing lets frames arrive by themselves. The waits block this thread, the only one
    // that could call Step.
    sim::Camera().SetPacing(sim::Pacing::Timed);
    StartRing();
    for (const auto wait : waits)
        EXPECT_EQ(wait(session), KRO_SUCCESS);
}

TEST_F(ProgressExports, ACreatedSessionRefusesWorkAndCanBeSteppedUpAgain)
{
    // A running ring makes the refused changes below visible: if one of them had an effect, the
    // state would no longer be Running.
    StartRing();
    // None of these values names one state: the last sets the bits of two states at once, and it
    // is refused rather than read as either.
    for (const uint32_t noState : {0u, 2u, KRO_STATE_RUNNING | KRO_STATE_PAUSED})
        EXPECT_EQ(zkvorauChangeExecutionState(session, noState), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(State(), KRO_STATE_RUNNING);

    // The step down is taken straight from Running, without stopping the ring first.
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    EXPECT_EQ(State(), KRO_STATE_CREATED);
    uint32_t word = 0;
    // The serial number belongs to the board and not to the unit's set-up, so it can be read in
    // Created. The word starts at zero, which lets the next check show that a value was stored.
    EXPECT_EQ(kroGetAttribute(session, KRO_ATTR_GETSERIAL, &word), KRO_SUCCESS);
    EXPECT_NE(word, 0u);
    // A valid signal, line and action are given here, so the state is the one thing left to refuse
    // the trigger for.
    EXPECT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, KRO_POLARITY_ACTIVE_HIGH,
                                          0, KRO_TRIGGER_ACTION_BUFFER),
              KRO_ERR_NOT_INITIALIZED);

    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
    // The snap below blocks until it has its image, and under stepped pacing no one would deliver
    // the frame.
    sim::Camera().SetPacing(sim::Pacing::Off);
    // With a null pointer the snap supplies the buffer itself and stores its address here.
    void* image = nullptr;
    EXPECT_EQ(kroSnap(session, &image), KRO_SUCCESS);
}

// A Created session has no attributes of its own and no triggers; what needs neither is answered as in any
// other state, and what reads an attribute of the unit first is told that the unit lacks it.
TEST_F(ProgressExports, ACreatedSessionAnswersWhatNeedsNothingItLacks)
{
    // The ring gives the unit a list and buffers before the step down, so the rows ask a session
    // that had something to lose and not one that was never used.
    StartRing();
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    // The answer of calls that first read an attribute of the unit, which a Created session does
    // not have.
    constexpr int32_t kLacked = KRO_ERR_UNKNOWN_ATTRIBUTE;
    const char* const path = "/c/created.txt";
    uint32_t word = 0;
    // Seven is neither KRO_BUFFER_NONE nor the answer of an idle session, so the checks after the
    // loop can tell whether the failing status calls wrote to these.
    uint32_t acquiring = 7, lastNumber = 7, lastIndex = 7;
    // A line's level is 0 or 1, so starting at 2 shows whether the line read stored anything.
    uint32_t type = 0, count = 0, level = 2;
    const char* name = nullptr;
    void* snapped = nullptr;
    void* grabbed = nullptr;
    const uint8_t table[256] = {};
    uint8_t image[64] = {};
    // Points at memory of the caller, which makes snap and grab take the path for a given buffer;
    // the null pointers above take the one where the interface supplies it.
    void* into = image;
    uint32_t serialSize = 0;
    const char* displayName = nullptr;
    char text[8] = {};
    uint32_t textSize = sizeof text;
    std::array<uint32_t, 64> ids{};
    // Goes in as the room in the array, counted in elements and not in bytes.
    uint32_t idRoom = ids.size();
    std::array<KroAttributeKey, 64> keys{};
    uint32_t keyRoom = keys.size();
    // Starts out non-null, so that finding null after the loop proves that the failed examine
    // cleared it.
    void* examined = image;
    // One call with the result it must give. The name goes into SCOPED_TRACE, so a failure says
    // which row it came from.
    struct Row {
        const char* call;
        std::function<int32_t()> run;
        int32_t expected;
    };
    // The lambdas capture the locals by reference and run only in the loop below, in the order of
    // the rows. Rows share word, count and the pointers, so a new row that writes one of these can
    // upset the checks after the loop.
    const Row rows[] = {
        {"unit attribute read", [&] { return kroGetAttribute(session, KRO_ATTR_ROI_WIDTH, &word); }, kLacked},
        {"unit attribute write", [&] { return kroSetAttribute2(session, KRO_ATTR_ROI_WIDTH, 8u); }, kLacked},
        {"unit attribute type", [&] { return zkvorauGetAttributeType(session, KRO_ATTR_ROI_WIDTH, &type); },
         kLacked},
        {"board attribute name", [&] { return zkvorauGetAttributeName(session, KRO_ATTR_GETSERIAL, &name); },
         KRO_SUCCESS},
        {"available keys", [&] { return zkvorauGetAvailableAttributeKeyCount(session, 0xF, &count); },
         KRO_SUCCESS},
        {"attribute keys", [&] { return zkvorauGetAttributeKeys(session, nullptr, &count); }, KRO_SUCCESS},
        {"user table", [&] { return kroSessionSetUserLUT8bit(session, KRO_LUT_PLANE_ALL, table); },
         KRO_ERR_INVALID_OPERATION},
        {"status", [&] { return kroSessionStatus_v2(session, &acquiring, &lastNumber, &lastIndex); },
         kLacked},
        {"frame wait", [&] { return kroWaitFrameStart(session); }, kLacked},
        {"buffer acquired", [&] { return zkvorauWaitForBufferAcquired(session, 0, 1); }, kLacked},
        {"buffer transferred", [&] { return zkvorauWaitForBufferTransferred(session, 1); }, kLacked},
        {"buffer wait", [&] { return kroSessionWaitBuffer(session, 1, 0); }, kLacked},
        {"attribute file", [&] { return zkvorauWriteAttributes(session, path); }, KRO_SUCCESS},
        {"snap", [&] { return kroSnap(session, &snapped); }, kLacked},
        {"snap area", [&] { return kroSnapArea(session, &snapped, 0, 0, 8, 8, 0); }, kLacked},
        {"grab", [&] { return kroGrab(session, &grabbed, 0); }, kLacked},
        {"grab area", [&] { return kroGrabArea(session, &grabbed, 0, 0, 0, 8, 8, 0); }, kLacked},
        {"grab into a buffer", [&] { return kroGrab(session, &into, 0); }, kLacked},
        {"grab area into a buffer", [&] { return kroGrabArea(session, &into, 0, 0, 0, 8, 8, 8); }, kLacked},
        {"copy by number", [&] { return kroSessionCopyBufferByNumber(session, 0, image, 0, &word, &word); },
         kLacked},
        {"older copy by number",
         [&] { return zkvorauSessionCopyBufferByNumber(session, 0, image, &word, &word); }, kLacked},
        {"area copy by number",
         [&] { return kroSessionCopyAreaByNumber(session, 0, 0, 0, 8, 8, image, 8, 0, &word, &word); },
         kLacked},
        {"onboard buffer", [&] { return zkvorauSessionGetOnboardBuffer(session, 0, &word, image); }, kLacked},
        {"examine", [&] { return kroSessionExamineBuffer2(session, 0, &word, &examined); },
         KRO_ERR_BUFFER_NOT_AVAILABLE},
        {"older examine", [&] { return kroSessionExamineBuffer(session, 0, &word, &examined); },
         KRO_ERR_BUFFER_NOT_AVAILABLE},
        {"extract", [&] { return kroExtractBuffer_dotNET(session, 0, &word, &word); },
         KRO_ERR_BUFFER_NOT_AVAILABLE},
        {"serial write of nothing", [&] { return kroSessionSerialWrite(session, nullptr, &count, 0); },
         KRO_ERR_INVALID_ARGUMENT},
        {"serial read into nothing", [&] { return kroSessionSerialReadBytes(session, image, nullptr, 0); },
         KRO_ERR_INVALID_ARGUMENT},
        {"serial report", [&] { return zkvorauShowSerialError(session, nullptr, &serialSize); }, KRO_SUCCESS},
        {"serial report into text", [&] { return zkvorauShowSerialError(session, text, &textSize); },
         KRO_SUCCESS},
        {"unit attribute read of a byte",
         [&] { return kroGetAttribute_FD(session, KRO_ATTR_ROI_WIDTH, &word); }, kLacked},
        {"unit attribute write by value", [&] { return kroSetAttribute(session, KRO_ATTR_ROI_WIDTH, 8); },
         kLacked},
        {"unit attribute write by pointer",
         [&] { return kroSetAttributeFromVoidPtr(session, KRO_ATTR_ROI_WIDTH, &word); }, kLacked},
        {"unit attribute write of a byte",
         [&] { return kroSetAttribute_FD(session, KRO_ATTR_ROI_WIDTH, &word); }, kLacked},
        {"board attribute display name",
         [&] { return zkvorauGetAttributeDisplayName(session, KRO_ATTR_GETSERIAL, &displayName); },
         KRO_SUCCESS},
        {"available keys into room",
         [&] { return zkvorauGetAvailableAttributeKeys(session, 0xF, ids.data(), &idRoom); }, KRO_SUCCESS},
        {"attribute keys into room", [&] { return zkvorauGetAttributeKeys(session, keys.data(), &keyRoom); },
         KRO_SUCCESS},
        {"older status", [&] { return kroSessionStatus(session, &acquiring, &lastIndex); }, kLacked},
        {"coerced region of the host", [&] { return kroSessionSetROI_FD(session, 0, 0, 8, 8); }, kLacked},
        {"snap into a buffer", [&] { return kroSnap(session, &into); }, kLacked},
        {"snap area into a buffer", [&] { return kroSnapArea(session, &into, 0, 0, 8, 8, 8); }, kLacked},
        {"grab area into a buffer at the session's row length",
         [&] { return kroGrabArea(session, &into, 0, 0, 0, 8, 8, 0); }, kLacked},
        {"physical transfer", [&] { return kroPreparePhysicalTransfer(session, image); }, kLacked},
        {"clear buffer", [&] { return kroSessionClearBuffer(session, 0, 0); }, kLacked},
        {"region", [&] { return kroSessionConfigureROI(session, 0, 0, 8, 8); }, kLacked},
        {"coerced region", [&] { return kroSessionSetROI(session, 0, 0, 8, 8); }, kLacked},
        {"region read", [&] { return kroSessionGetROI(session, nullptr, nullptr, nullptr, &word); }, kLacked},
        {"nothing of the region",
         [&] { return kroSessionGetROI(session, nullptr, nullptr, nullptr, nullptr); }, KRO_SUCCESS},
        {"inner region", [&] { return zkvorauSessionConfigureROIInternal(session, 0, 0, 8, 8); }, kLacked},
        {"inner region read",
         [&] { return zkvorauSessionGetROIInternal(session, nullptr, nullptr, nullptr, &word); }, kLacked},
        {"window fit",
         [&] { return zkvorauSessionFitAcqWindow(session, 0, 0, 0, 0, 8, 8, &word, &word, &word, &word); },
         kLacked},
        {"trigger removal",
         [&] {
             // Taking away a trigger where there is none is no error: the action NONE needs
             // nothing that the session lacks, while a real action is refused.
             return kroSessionTriggerConfigure2(session, KRO_SIGNAL_ISO_IN, 0, KRO_POLARITY_ACTIVE_HIGH, 0,
                                                KRO_TRIGGER_ACTION_NONE);
         },
         KRO_SUCCESS},
        {"encoder trigger removal",
         [&] {
             return kroSessionTriggerConfigure3(session, KRO_SIGNAL_SCALED_ENCODER, 0,
                                                KRO_POLARITY_ACTIVE_HIGH, 0, KRO_TRIGGER_ACTION_NONE, 0.0,
                                                KRO_DELAY_MILLISECONDS);
         },
         KRO_SUCCESS},
        {"trigger of no line type",
         [&] {
             // The signal type is looked at before the state, so 99 is reported as a bad type
             // although a session in Created could not take the trigger anyway.
             return kroSessionTriggerConfigure2(session, 99, 0, KRO_POLARITY_ACTIVE_HIGH, 0,
                                                KRO_TRIGGER_ACTION_BUFFER);
         },
         KRO_ERR_INVALID_SIGNAL_TYPE},
        {"old trigger removal",
         [&] {
             return kroSessionTriggerConfigure(session, KRO_LINE_EXTERNAL_3, 0, 0, KRO_TRIGGER_ACTION_NONE);
         },
         KRO_SUCCESS},
        {"line read",
         [&] {
             // Reading a level needs no trigger and no attribute of the unit, so it works in
             // Created and stores into level.
             return kroSessionTriggerRead2(session, KRO_SIGNAL_ISO_IN, 0, KRO_POLARITY_ACTIVE_HIGH, &level);
         },
         KRO_SUCCESS},
        {"old line read of a line that the camera lacks",
         [&] {
             // The older numbering names a line too, and whether the camera has that line is
             // checked here as well.
             return kroSessionTriggerRead(session, KRO_LINE_EXTERNAL_3, KRO_POLARITY_ACTIVE_HIGH, &level);
         },
         KRO_ERR_INVALID_TRIGGER_LINE},
    };
    // The state is checked after each row, so a call that quietly set the unit up again is caught
    // at that row and does not falsify the ones after it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        EXPECT_EQ(row.run(), row.expected);
        EXPECT_EQ(State(), KRO_STATE_CREATED);
    }
    // The status call fails with kLacked and still stores KRO_BUFFER_NONE in both places, so a
    // caller who ignores the result does not take an old value for a buffer.
    EXPECT_EQ(lastNumber, KRO_BUFFER_NONE);
    EXPECT_EQ(lastIndex, KRO_BUFFER_NONE);
    EXPECT_STREQ(name, "KRO_ATTR_GETSERIAL");
    EXPECT_STREQ(displayName, "Serial Number");
    EXPECT_LE(level, 1u);
    // A refused snap or grab stores no address, and below, a buffer that the caller passed in
    // stays the caller's.
    EXPECT_EQ(snapped, nullptr);
    EXPECT_EQ(grabbed, nullptr);
    EXPECT_EQ(into, image);
    // A failed examine behaves differently from a failed snap: it overwrites the pointer with
    // null.
    EXPECT_EQ(examined, nullptr);
    // Asked without a text, the serial report succeeds and gives the size alone.
    EXPECT_EQ(serialSize, 1u);

    // The file holds the board's values alone, and a unit that has its own takes it back.
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    // The path was written by the attribute file row while the session was in Created.
    EXPECT_EQ(zkvorauReadAttributes(session, path), KRO_SUCCESS);
    ASSERT_EQ(zkvorauGetAttributeKeys(session, nullptr, &word), KRO_SUCCESS);
    // The count dates from the Created session, where only the board's attributes were listed. In
    // Preinitialized the unit's own come on top, so the number must have grown.
    EXPECT_GT(word, count);
}

// A start drives the unit up to Running from wherever it is, so a unit stepped down to Created takes the
// same road as one that is Preinitialized, one step further. Without a list, the road ends where the list is
// needed.
TEST_F(ProgressExports, AStartStepsAUnitSteppedDownToCreatedUpAsAnyOther)
{
    // Four ways to start, with and without waiting and with a callback. No expected code is given,
    // because each start is compared with itself.
    const struct {
        const char* call;
        std::function<int32_t()> run;
    } starts[] = {
        {"start", [&] { return kroSessionStartAcquisition(session); }},
        {"acquire", [&] { return kroSessionAcquire(session, true, nullptr); }},
        {"acquire and wait", [&] { return kroSessionAcquire(session, false, nullptr); }},
        {"acquire and call back",
         [&] {
             // The lambda captures nothing, so it converts to the plain function pointer that the
             // call takes.
             return kroSessionAcquire(session, true, [](uint32_t, int32_t, uint32_t, void*) { return 0u; });
         }},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.call);
        // Each round begins by setting the state itself, so it does not depend on where the start
        // before it left the unit.
        ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
        // The result and the state reached from Preinitialized are the yardstick for the same
        // start from Created.
        const int32_t fromPreinitialized = start.run();
        const uint32_t reached = State();
        ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
        EXPECT_EQ(start.run(), fromPreinitialized);
        EXPECT_EQ(State(), reached);
        // Rules out that both starts agree merely because neither moved the unit. The comparison
        // relies on later states having larger values.
        EXPECT_GT(State(), KRO_STATE_PREINITIALIZED);
    }
}

// On a unit stepped down to Created, the waits, drives, pulses, triggers and set-ups make the checks that
// come before the unit's state first: the signal's type, its line, the drive's source, the pulse's clock, the
// trigger's action, the list.
TEST_F(ProgressExports, AUnitSteppedDownToCreatedChecksWhatComesBeforeItsState)
{
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    constexpr auto kRising = KRO_SIGNAL_STATE_RISING;
    // Written by the callback, which may run on another thread, hence atomic. It starts as
    // KRO_SUCCESS, so the error it is later compared with can only have come from the callback.
    std::atomic<int32_t> calledWith = KRO_SUCCESS;
    // A plain function pointer cannot capture, so the address of calledWith travels through the
    // last argument.
    const KroSignalCallback2 callback = [](uint32_t, int32_t status, KRO_SIGNAL_TYPE, uint32_t, void* seen) {
        static_cast<std::atomic<int32_t>*>(seen)->store(status);
        return 1u;
    };
    const KroSignalCallback olderCallback = [](uint32_t, int32_t, uint32_t, void*) { return 0u; };
    const KroOccurrence occurrence = 1;
    void* ring[2] = {};
    const uint32_t skips[2] = {};
    const auto makePulse = [](uint32_t outputLine, uint32_t timebase = KRO_PULSE_TIMEBASE_50MHZ) {
        KroPulseId pulse = 0;
        EXPECT_EQ(kroPulseCreate2(timebase, 1, 1, KRO_SIGNAL_ISO_IN, 0, KRO_POLARITY_ACTIVE_HIGH,
                                  KRO_SIGNAL_ISO_OUT, outputLine, KRO_POLARITY_ACTIVE_HIGH,
                                  KRO_PULSE_MODE_TRAIN, &pulse),
                  KRO_SUCCESS);
        return pulse;
    };
    const KroPulseId pulse = makePulse(0);
    const KroPulseId pulseOnNoLine = makePulse(99);
    const KroPulseId pulseOfNoCounterClock = makePulse(0, KRO_PULSE_TIMEBASE_100KHZ);
    const KroPulseId pulseOfTheEncoder = makePulse(0, KRO_PULSE_TIMEBASE_SCALED_ENCODER);
    constexpr auto kHigh = KRO_POLARITY_ACTIVE_HIGH;
    // Each faulty argument is expected with its own error, and the same call with good arguments
    // follows with KRO_ERR_NOT_INITIALIZED. Together the two show that the argument is checked
    // before the state.
    const struct {
        const char* call;
        std::function<int32_t()> run;
        int32_t expected;
    } rows[] = {
        {"wait on no type of line", [&] { return kroSessionWaitSignal2(session, 99, 0, kRising, 0); },
         KRO_ERR_INVALID_SIGNAL_TYPE},
        {"wait on a line that the camera lacks",
         [&] { return kroSessionWaitSignal2(session, KRO_SIGNAL_ISO_IN, 99, kRising, 0); },
         KRO_ERR_INVALID_TRIGGER_LINE},
        {"wait on a line", [&] { return kroSessionWaitSignal2(session, KRO_SIGNAL_ISO_IN, 0, kRising, 0); },
         KRO_ERR_NOT_INITIALIZED},
        {"wait on no internal signal",
         [&] { return kroSessionWaitSignal2(session, KRO_SIGNAL_INTERNAL, 99, kRising, 0); },
         KRO_ERR_INVALID_SIGNAL_TYPE},
        {"wait for the end",
         [&] {
             // An internal signal that exists passes the check of its number, so the state
             // decides, unlike for number 99 in the row above.
             return kroSessionWaitSignal2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_ACQUISITION_DONE,
                                          kRising, 0);
         },
         KRO_ERR_NOT_INITIALIZED},
        {"wait for a frame",
         [&] {
             return kroSessionWaitSignal2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_FRAME_START, kRising, 0);
         },
         KRO_ERR_NOT_INITIALIZED},
        {"wait for a buffer",
         [&] {
             return kroSessionWaitSignal2(session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_BUFFER_COMPLETE, kRising,
                                          0);
         },
         KRO_ERR_NOT_INITIALIZED},
        {"older wait on no signal", [&] { return kroSessionWaitSignal(session, 17, kRising, 0); },
         KRO_ERR_INVALID_SIGNAL_TYPE},
        {"older wait on a line that the camera lacks",
         [&] { return kroSessionWaitSignal(session, KRO_LINE_EXTERNAL_3, kRising, 0); },
         KRO_ERR_INVALID_TRIGGER_LINE},
        {"end of acquisition", [&] { return kroSessionWaitAqdone(session); }, KRO_ERR_NOT_INITIALIZED},
        {"queued wait on the encoder",
         [&] {
             // The encoder cannot be waited for in this way, and the call says so directly,
             // without queueing anything or calling back.
             return kroSessionWaitSignalAsync2(session, KRO_SIGNAL_SCALED_ENCODER, 0, kRising, callback,
                                               &calledWith);
         },
         KRO_ERR_INVALID_SIGNAL_TYPE},
        {"older queued wait on no signal",
         [&] { return kroSessionWaitSignalAsync(session, 17, kRising, olderCallback, nullptr); },
         KRO_ERR_INVALID_SIGNAL_TYPE},
        {"queued wait on a line",
         [&] {
             // Queueing itself succeeds even in Created. The state's error reaches the callback
             // instead, and is checked after the loop.
             return kroSessionWaitSignalAsync2(session, KRO_SIGNAL_ISO_IN, 0, kRising, callback, &calledWith);
         },
         KRO_SUCCESS},
        {"wait of the host on no type of line",
         [&] { return kroSessionWaitSignalWithOccur2(session, 99, 0, kRising, 0, false, true, &occurrence); },
         KRO_ERR_INVALID_SIGNAL_TYPE},
        {"trigger that does nothing a trigger does",
         [&] { return kroSessionTriggerConfigure2(session, KRO_SIGNAL_ISO_IN, 0, kHigh, 0, 9); },
         KRO_ERR_INVALID_TRIGGER_ACTION},
        {"ring without an array", [&] { return kroRingSetup(session, 2, nullptr, 0, true); },
         KRO_ERR_INVALID_ARGUMENT},
        {"ring of no buffer", [&] { return kroRingSetup(session, 0, ring, 0, true); },
         KRO_ERR_EMPTY_BUFFER_LIST},
        {"sequence of no buffer", [&] { return kroSequenceSetup(session, 0, ring, skips, true, false); },
         KRO_ERR_EMPTY_BUFFER_LIST},
        {"sequence without skip counts",
         [&] { return kroSequenceSetup(session, 2, ring, nullptr, true, true); }, KRO_ERR_INVALID_ARGUMENT},
        {"drive of no type of line", [&] { return kroSessionTriggerDrive2(session, 99, 0, kHigh, 5); },
         KRO_ERR_INVALID_SIGNAL_TYPE},
        {"drive of a line that the camera lacks",
         [&] { return kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_OUT, 99, kHigh, KRO_DRIVE_ASSERTED); },
         KRO_ERR_INVALID_TRIGGER_LINE},
        {"drive of a line that cannot be driven",
         [&] { return kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_IN, 0, kHigh, KRO_DRIVE_ASSERTED); },
         KRO_ERR_INVALID_TRIGGER_LINE},
        {"drive from no source",
         [&] { return kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_OUT, 0, kHigh, 3); },
         KRO_ERR_INVALID_DRIVE_SOURCE},
        {"drive from the encoder that the unit has left",
         [&] {
             // A unit in Created has no encoder, and the drive's source is checked before the
             // state, so the answer is KRO_ERR_NO_ENCODER and not KRO_ERR_NOT_INITIALIZED.
             return kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_OUT, 0, kHigh, KRO_DRIVE_SCALED_ENCODER);
         },
         KRO_ERR_NO_ENCODER},
        {"drive of a line",
         [&] { return kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_OUT, 0, kHigh, KRO_DRIVE_ASSERTED); },
         KRO_ERR_NOT_INITIALIZED},
        {"end of a drive",
         [&] { return kroSessionTriggerDrive2(session, KRO_SIGNAL_ISO_OUT, 0, kHigh, KRO_DRIVE_DISABLED); },
         KRO_SUCCESS},
        {"route from a line that the camera lacks",
         [&] { return kroSessionTriggerRoute2(session, KRO_SIGNAL_ISO_IN, 99, KRO_SIGNAL_ISO_OUT, 1); },
         KRO_ERR_INVALID_TRIGGER_LINE},
        {"route onto a line that cannot be driven",
         [&] { return kroSessionTriggerRoute2(session, KRO_SIGNAL_ISO_IN, 1, KRO_SIGNAL_ISO_IN, 0); },
         KRO_ERR_INVALID_TRIGGER_LINE},
        {"route",
         [&] { return kroSessionTriggerRoute2(session, KRO_SIGNAL_ISO_IN, 1, KRO_SIGNAL_ISO_OUT, 1); },
         KRO_ERR_NOT_INITIALIZED},
        {"pulse onto a line that the camera lacks", [&] { return kroPulseStart(pulseOnNoLine, session); },
         KRO_ERR_INVALID_TRIGGER_LINE},
        {"pulse at a rate that no counter has", [&] { return kroPulseStart(pulseOfNoCounterClock, session); },
         KRO_ERR_INVALID_TIMEBASE},
        {"pulse counted by the encoder that the unit has left",
         [&] { return kroPulseStart(pulseOfTheEncoder, session); }, KRO_ERR_NO_ENCODER},
        {"pulse", [&] { return kroPulseStart(pulse, session); }, KRO_ERR_NOT_INITIALIZED},
        {"ring of buffers", [&] { return kroRingSetup(session, 2, ring, 0, true); }, KRO_ERR_NOT_INITIALIZED},
        {"sequence of buffers", [&] { return kroSequenceSetup(session, 2, ring, skips, true, false); },
         KRO_ERR_NOT_INITIALIZED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        EXPECT_EQ(row.run(), row.expected);
        EXPECT_EQ(State(), KRO_STATE_CREATED);
    }
    // The callback may come after the queueing call has returned, so the value is polled for and
    // not read once.
    EXPECT_TRUE(Eventually([&] { return calledWith == KRO_ERR_NOT_INITIALIZED; })) << std::hex << calledWith;
    // The refused ring and sequence set-ups must not have stored a buffer in the caller's array.
    EXPECT_EQ(ring[0], nullptr);
}

// Another thread may take the unit down to Created and set it up again between any two calls, and each call
// then answers for the one state or the other, never for a unit half set up.
TEST_F(ProgressExports, ACallAnswersForTheStateThatAnotherThreadLeavesTheUnitIn)
{
    constexpr int kRounds = 40;
    // The two loops are not synchronised, so a call may meet either state or a change in progress.
    // The checks therefore accept what is right for both states and count on no particular
    // interleaving.
    std::thread steps([&] {
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
            EXPECT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
        }
    });
    // Accepts success, as in Initialized, or the one error that belongs to Created. Any other code
    // would come from a unit caught between the two.
    const auto either = [](int32_t status, int32_t created) {
        return status == KRO_SUCCESS || status == created;
    };
    uint32_t word = 0, acquiring = 0, lastNumber = 0, lastIndex = 0, count = 0;
    void* examined = nullptr;
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_PRED2(either, kroGetAttribute(session, KRO_ATTR_ROI_WIDTH, &word), KRO_ERR_UNKNOWN_ATTRIBUTE);
        EXPECT_PRED2(either, kroSessionStatus_v2(session, &acquiring, &lastNumber, &lastIndex),
                     KRO_ERR_UNKNOWN_ATTRIBUTE);
        EXPECT_PRED2(either, kroSessionGetROI(session, &word, &word, &word, &word),
                     KRO_ERR_UNKNOWN_ATTRIBUTE);
        // From here to the end of the loop the answer is the same in both states, so one exact
        // result is expected. The number of keys does differ and is not compared.
        EXPECT_EQ(zkvorauGetAttributeKeys(session, nullptr, &count), KRO_SUCCESS);
        EXPECT_EQ(zkvorauWriteAttributes(session, "/c/stepping.txt"), KRO_SUCCESS);
        EXPECT_EQ(kroSessionExamineBuffer2(session, 0, &word, &examined), KRO_ERR_BUFFER_NOT_AVAILABLE);
        EXPECT_EQ(kroGetAttribute(session, KRO_ATTR_GETSERIAL, &word), KRO_SUCCESS);
        // A bad signal type and, below, an empty ring are refused before the state is looked at,
        // so the other thread cannot change these answers.
        EXPECT_EQ(kroSessionWaitSignal2(session, 99, 0, KRO_SIGNAL_STATE_RISING, 0),
                  KRO_ERR_INVALID_SIGNAL_TYPE);
        EXPECT_EQ(kroRingSetup(session, 0, &examined, 0, true), KRO_ERR_EMPTY_BUFFER_LIST);
    }
    // The join must be reached, since destroying a joinable std::thread ends the program. That is
    // why the loop above uses EXPECT alone: a failing ASSERT would return past this line.
    steps.join();
}

} // namespace
} // namespace zkvora::test
