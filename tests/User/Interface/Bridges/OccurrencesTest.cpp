/*
 * Exercises calls that finish in the background and announce it by setting a host occurrence. Work
 * with a result is fetched by the number of its occurrence, and a failure then arrives as the
 * fetched status; a wait without a result has to report its failure from the call itself. The
 * fixture's Fetch and Await read results, and Repeat starts a wait without one. The tests also
 * check what cancelling, closing or replacing a list does to work in progress.
 */
#include "User/Interface/Bridges/HostProgram.h"

namespace zkvora::test {
namespace {

using sim::runtime::Occurrences;

constexpr KroOccurrence kFirst = 11;
constexpr KroOccurrence kSecond = 12;

class HostOccurrences : public HostProgram {
protected:
    // Starts notReady at 2, so that the call has to write either 0 or 1 in both outcomes. Without
    // an image, only the number and index are asked for.
    Status Fetch(KroOccurrence occurrence, KroHostImage* image = nullptr)
    {
        uint32_t notReady = 2;
        const Status status = kroGetOccurData(&occurrence, &number, &index, image, &notReady);
        EXPECT_EQ(notReady, status == KRO_ERR_OCCURRENCE_NOT_READY ? 1u : 0u);
        return status;
    }

    // Keeps the status from inside the poll, because a fetch that succeeds uses up the result and
    // a second one would find nothing.
    Status Await(KroOccurrence occurrence)
    {
        Status status = KRO_SUCCESS;
        EXPECT_TRUE(Eventually([&] { return (status = Fetch(occurrence)) != KRO_ERR_OCCURRENCE_NOT_READY; }));
        return status;
    }

    // Starts a wait with neither a result nor an end of its own: it is repeated until a cancel or
    // a close.
    Status Repeat(uint32_t signal, KroOccurrence occurrence)
    {
        return kroSessionWaitSignalWithOccur(session, signal, KRO_SIGNAL_STATE_RISING, 0, false, false,
                                             &occurrence);
    }

    uint32_t number = 0, index = 0;
};

TEST_F(HostOccurrences, ResultIsFetchedExactlyOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartRing());
    ASSERT_EQ(kroSessionExamineBufferWithOccur(session, 5, KRO_OVERWRITE_FAIL, &kFirst), KRO_SUCCESS);
    EXPECT_EQ(Fetch(kFirst), KRO_ERR_OCCURRENCE_NOT_READY);
    // The cancel must not take away the examination: its occurrence still comes once frame 5 is
    // there.
    EXPECT_EQ(kroSessionCancelOccurrences(session, true), KRO_SUCCESS);
    // Six steps give frames 0 to 5, and frame 5 lands in image 5 % 4 = 1.
    sim::Camera().Step(6);
    ASSERT_TRUE(Eventually([] { return Occurrences(kFirst) == 1; }));

    ProgramImage got;
    ASSERT_EQ(Fetch(kFirst, &got), KRO_SUCCESS);
    EXPECT_EQ(std::tuple(number, index, got.image), std::tuple(5u, 1u, buffers[1].image));
    EXPECT_EQ(Fetch(kFirst, &got), KRO_ERR_OCCURRENCE_NOT_READY);

    // Frames 6, 7 and 8 go into images 2, 3 and 0. Frame 9 needs image 1, which the fetch left
    // extracted, so it keeps showing 5 until the release.
    sim::Camera().Step(5);
    EXPECT_TRUE(got.ShowsRamp(5));
    EXPECT_EQ(kroSessionReleaseBuffer_FD(session), KRO_SUCCESS);
    sim::Camera().Step();
    EXPECT_TRUE(got.ShowsRamp(9));
}

TEST_F(HostOccurrences, FailureOfTheWorkIsTheFetchedStatus)
{
    ASSERT_NO_FATAL_FAILURE(StartRing());
    // No frame is stepped, so the wait of 1 ms must run out.
    ASSERT_EQ(kroSessionWaitBufferWithOccur(session, 0, 1, &kFirst), KRO_SUCCESS);
    EXPECT_EQ(Await(kFirst), KRO_ERR_TIMEOUT);
    // Even session 0 is accepted at first; the error is what the fetch returns.
    ASSERT_EQ(kroSessionWaitBufferWithOccur(0, 0, 1, &kFirst), KRO_SUCCESS);
    EXPECT_EQ(Await(kFirst), KRO_ERR_INVALID_INTERFACE);
    ASSERT_EQ(kroSessionWaitSignalWithOccur(session, KRO_INTERNAL_FRAME_DONE, 0, 1, true, true, &kFirst),
              KRO_SUCCESS);
    EXPECT_EQ(Await(kFirst), KRO_ERR_TIMEOUT);

    // This wait has no result to fetch, so the bad signal type is refused at once.
    EXPECT_EQ(Repeat(17, kFirst), KRO_ERR_INVALID_SIGNAL_TYPE);
    EXPECT_EQ(kroSessionWaitBufferWithOccur(session, 0, 1, nullptr), KRO_ERR_INVALID_ARGUMENT);
}

TEST_F(HostOccurrences, CopyReservesItsImageUntilItIsDone)
{
    // The ring's images take the offset in their borders; the copy's has no room for it.
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_YOFF_BUFFER, 2u), KRO_SUCCESS);
    ASSERT_NO_FATAL_FAILURE(StartRing());
    ProgramImage image("copy");
    ASSERT_EQ(zkmrwsvc::ResizeAndCastImage(image.image, 16, 4, KRO_IMAGE_U8), KRO_SUCCESS);
    // Asks for buffer 1 from row 3 and column 9, 16 pixels wide, into an image of 16 by 4.
    const auto copy = [&](uint32_t height, KroOccurrence occurrence) {
        return kroSessionCopyAreaWithOccur2(session, 1, 3, 9, height, 16, &image, image.Pixels(),
                                            image.Fields().lineWidth, KRO_OVERWRITE_FAIL, &occurrence);
    };
    // Five rows do not fit into four. The copy fails before a frame has arrived.
    ASSERT_EQ(copy(5, kFirst), KRO_SUCCESS);
    EXPECT_EQ(Await(kFirst), KRO_ERR_IMAGE_NOT_USABLE);

    ASSERT_EQ(copy(4, kFirst), KRO_SUCCESS);
    // The mark shows that the first copy has reserved the image. Without this wait the second copy
    // might get it first.
    ASSERT_TRUE(Eventually([&] { return image.State().marks == 1; }));
    ASSERT_EQ(copy(4, kSecond), KRO_SUCCESS);
    EXPECT_EQ(Await(kSecond), KRO_ERR_IMAGE_NOT_USABLE);
    // The refused copy must not remove the mark that belongs to the first.
    EXPECT_EQ(image.State().marks, 1u);

    // Frame 1 is the second one, so two steps complete the copy.
    sim::Camera().Step(2);
    ASSERT_EQ(Await(kFirst), KRO_SUCCESS);
    EXPECT_EQ(number, 1u);
    EXPECT_TRUE(image.ShowsRamp(1, 9, 3));
    EXPECT_EQ(image.State().marks, 0u);
}

TEST_F(HostOccurrences, RepeatingWaitEndsWithACancelOrAClose)
{
    ASSERT_NO_FATAL_FAILURE(StartRing());
    ASSERT_EQ(Repeat(KRO_INTERNAL_FRAME_DONE, kFirst), KRO_SUCCESS);
    // No frame was stepped, so the single occurrence counted next comes from the cancel itself,
    // which wakes whoever still waits.
    EXPECT_EQ(kroSessionCancelOccurrences(session, true), KRO_SUCCESS);
    EXPECT_EQ(Occurrences(kFirst), 1u);

    ASSERT_EQ(Repeat(KRO_INTERNAL_ACQUISITION_RUNNING, kSecond), KRO_SUCCESS);
    sim::Camera().Step(2);
    // Three or more occurrences from two frames show that the wait goes on repeating.
    ASSERT_TRUE(Eventually([] { return Occurrences(kSecond) >= 3; }));
    ASSERT_EQ(kroClose_FD(session, true), KRO_SUCCESS);
    // Read after the close, which may itself have set the occurrence once more.
    const uint32_t atClose = Occurrences(kSecond);

    // An entry that was left would be set by this.
    EXPECT_EQ(kroSessionCancelOccurrences(session, true), KRO_SUCCESS);
    EXPECT_EQ(Occurrences(kSecond), atClose);
    EXPECT_EQ(Occurrences(kFirst), 1u);
}

// Without a result to fetch, an occurrence set for a wait that failed would say that the signal came.
TEST_F(HostOccurrences, AWaitWithoutAResultIsRefusedWhenItCouldNotWait)
{
    struct Case {
        KroSessionId session;
        KRO_SIGNAL_TYPE type;
        uint32_t identifier;
        Status refusal;
    };
    const Case cases[] = {
        {session, KRO_SIGNAL_EXTERNAL, 99, KRO_ERR_INVALID_TRIGGER_LINE},
        {session, KRO_SIGNAL_ISO_OUT, 3, KRO_ERR_INVALID_TRIGGER_LINE},
        {session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, KRO_ERR_INVALID_TRIGGER_LINE},
        {session, KRO_SIGNAL_INTERNAL, KRO_INTERNAL_IMMEDIATE, KRO_ERR_INVALID_SIGNAL_TYPE},
        {session, KRO_SIGNAL_SCALED_ENCODER, 0, KRO_ERR_INVALID_SIGNAL_TYPE},
        {0, KRO_SIGNAL_EXTERNAL, 0, KRO_ERR_INVALID_INTERFACE},
    };
    for (const Case& wait : cases) {
        // The refusal must be the same for a repeating wait and for one that ends after its first
        // signal.
        for (const uint32_t once : {0u, 1u}) {
            EXPECT_EQ(kroSessionWaitSignalWithOccur2(wait.session, wait.type, wait.identifier,
                                                     KRO_SIGNAL_STATE_RISING, 0, false, once, &kFirst),
                      wait.refusal)
                << wait.type << " " << wait.identifier;
        }
    }
    // From here on the session is valid but not initialized, which these calls refuse as well.
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    EXPECT_EQ(Repeat(KRO_INTERNAL_ACQUISITION_RUNNING, kFirst), KRO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(kroPopScalingAndROIOnFinished_FD(session, 0, 1, 1, 10, 8, 4, 32), KRO_ERR_NOT_INITIALIZED);
    // Covers all the refusals above: none of them may have set the occurrence.
    EXPECT_EQ(Occurrences(kFirst), 0u);

    // With a result the failure is what is fetched.
    ASSERT_EQ(kroSessionWaitSignalWithOccur2(session, KRO_SIGNAL_EXTERNAL, 99, KRO_SIGNAL_STATE_RISING, 0,
                                             true, false, &kFirst),
              KRO_SUCCESS);
    EXPECT_EQ(Await(kFirst), KRO_ERR_INVALID_TRIGGER_LINE);
}

TEST_F(HostOccurrences, ListsAreReplacedWhileExaminationsRun)
{
    for (int round = 0; round < 20; ++round) {
        ASSERT_NO_FATAL_FAILURE(StartRing());
        sim::Camera().Step();
        ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
        // Starts an examination and replaces the list straight away, so that either may come
        // first.
        ASSERT_EQ(kroSessionExamineBufferWithOccur(session, 0, KRO_OVERWRITE_FAIL, &kFirst), KRO_SUCCESS);
        ASSERT_EQ(kroCreateBufList_FD(session, 1, &list), KRO_SUCCESS);
        // The status is ignored, since both outcomes are legitimate. What counts is that a result
        // always arrives.
        Await(kFirst);
    }
}

TEST_F(HostOccurrences, ExaminationWithoutTheHostsListExtractsNothing)
{
    // This acquisition runs without a list made through the host calls, so there is no program
    // image to hand out.
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    sim::Camera().Step();
    ASSERT_EQ(kroSessionExamineBufferWithOccur(session, 0, KRO_OVERWRITE_FAIL, &kFirst), KRO_SUCCESS);
    EXPECT_EQ(Await(kFirst), KRO_ERR_INVALID_BUFFER_LIST);

    uint32_t actual = 0;
    void* buffer = nullptr;
    // Succeeds because the failed examination left no buffer extracted.
    EXPECT_EQ(kroSessionExamineBuffer(session, 0, &actual, &buffer), KRO_SUCCESS);
    EXPECT_EQ(kroSessionReleaseBuffer(session), KRO_SUCCESS);
}

TEST_F(HostOccurrences, RegionIsPutBackWhenTheAcquisitionStops)
{
    // Passes the current scaling and a new region in the order height 10, left 8, top 4, width 32.
    const auto pop = [&] {
        return kroPopScalingAndROIOnFinished_FD(session, 0, Get(KRO_ATTR_HSCALE), Get(KRO_ATTR_VSCALE), 10, 8,
                                                4, 32);
    };
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    ASSERT_EQ(pop(), KRO_SUCCESS);
    // The new region is only noted for now; the running acquisition keeps its width of 72.
    EXPECT_EQ(Get(KRO_ATTR_ROI_WIDTH), kWidth);
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    // The region is set in the background after the stop, so the test has to poll for it.
    ASSERT_TRUE(Eventually([&] { return Get(KRO_ATTR_ROI_WIDTH) == 32; }));
    EXPECT_EQ(std::tuple(Get(KRO_ATTR_ROI_HEIGHT), Get(KRO_ATTR_ROI_LEFT), Get(KRO_ATTR_ROI_TOP)),
              std::tuple(10u, 8u, 4u));

    // One that is still waiting at the unload must not leak.
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    EXPECT_EQ(pop(), KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
