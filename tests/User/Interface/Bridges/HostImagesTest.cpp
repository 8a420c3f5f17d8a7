/*
 * Places images of a host program into buffer lists and extracts, copies and grabs frames from
 * them, with a simulated camera that delivers a frame when a test steps it. Most tests start the
 * fixture's ring of four, so that frame n lands in image n % 4, then compare pixels with the ramp
 * expected for n. Marks, locks and registered clean-ups are checked as well, because refused
 * calls, closes and a stopped program must leave none behind. The later tests cover opens that
 * share ids, and two cameras that place images into each other's lists at the same time.
 */
#include "PlatformHost/Overrides.h"
#include "Simulator/Dsp.h"
#include "User/Board/VORABoard.h"
#include "User/Interface/Bridges/HostProgram.h"
#include "User/Interrupt/UserModeInterruptHandler.h"

#include "Robustness/Threads/AtOnce.h"
#include "Robustness/Threads/Watchdog.h"

#include <array>
#include <future>
#include <regex>
#include <string>

namespace zkvora::test {
namespace {

// Service names that the tests hide, to see which calls still succeed without them.
constexpr char kNewest[] = "Gen_ReconstructImageAndMarkAsExternal2";
constexpr char kOlder[] = "Gen_ReconstructImageAndMarkAsExternal";

class HostImages : public HostProgram {
protected:
    // Leaves number, width and height in the fixture's members, where the next call overwrites
    // them.
    Status Extract(uint32_t wanted, ProgramImage& image)
    {
        return kroExtractBuffer_FD(session, wanted, KRO_OVERWRITE_FAIL, &image, &number, &width, &height);
    }

    // Takes the edges by value because the element count goes in front of them: {10, 5, 30, 9} is
    // passed as {4, 10, 5, 30, 9}. The call receives the address of a pointer to that block, the
    // layout of a host handle, and the block lives only until this method returns. The buffer
    // asked for is always number 1.
    Status CopyArea(std::vector<int32_t> edges, ProgramImage& image)
    {
        edges.insert(edges.begin(), static_cast<int32_t>(edges.size()));
        void* block = edges.data();
        return kroCopyAcquiredBuffer_FD(session, 1, KRO_OVERWRITE_FAIL, &block, &image, &number, &index);
    }

    // Starts a grab on another thread and returns once its wait is queued, so that a camera step
    // made afterwards is one the grab is already waiting for. The image must outlive the returned
    // future, since the thread writes to it and to `number`.
    auto BlockInGrab(ProgramImage& image)
    {
        const auto waits = [&] {
            // The board reference is a temporary that ends with each poll, so polling does not
            // keep the board held.
            return VORABoard::LookupAndAcquire(session)->GetInterruptHandler().GetNumQueuedWaits();
        };
        // Counted before the thread starts. Counted later, it could include the grab's own wait,
        // and the condition below would never become true.
        const auto before = waits();
        auto grab = std::async(std::launch::async,
                               [&] { return kroGrabAcquire_FD(session, false, &image, &number); });
        EXPECT_TRUE(Eventually([&] { return waits() > before; }));
        return grab;
    }

    /// Gives the session the pixels that a camera file describes, and the fixture's region again.
    void LoadPixelFormat(const std::string& statements)
    {
        char* stored = nullptr;
        ASSERT_EQ(kroStoreCameraConfigToString(session, &stored), KRO_SUCCESS);
        // Copied first, because the library's own string is disposed of before the editing begins.
        std::string file = stored;
        kroDisposeBuffer(stored);
        // Earlier statements for these keywords are removed, so that the inserted ones do not
        // compete with them. "BitDepth (8)" goes as a whole, up to its closing parenthesis.
        for (const std::string keyword : {"BitDepth", "BitsPerComponent", "Unsigned16BitImage"})
            file = std::regex_replace(file, std::regex("\\b" + keyword + " \\([^)]*\\)"), "");
        // The inner search finds the section and the outer one its opening brace. If the section
        // is missing, the outer search starts at npos and gives npos too, so one check covers
        // both.
        const size_t section = file.find('{', file.find("InterfaceInfo ("));
        ASSERT_NE(section, std::string::npos);
        file.insert(section + 1, statements);
        ASSERT_EQ(kroLoadCameraConfigFromString(session, file.c_str()), KRO_SUCCESS);
        ASSERT_EQ(kroSessionConfigureROI(session, 0, 0, kHeight, kWidth), KRO_SUCCESS);
    }

    // Results of the latest call. A grab started by BlockInGrab writes `number` from its own
    // thread, so read it after get() on the future.
    uint32_t number = 0, index = 0, width = 0, height = 0;
};

TEST_F(HostImages, RingRunsIntoThemAndAnExtractedOneIsHeld)
{
    ASSERT_NO_FATAL_FAILURE(StartRing());
    ProgramImage got;
    // Nine frames go twice round the ring of four and once more into image 0, since 8 % 4 = 0.
    for (uint32_t n = 0; n < 9; ++n) {
        sim::Camera().Step();
        ASSERT_EQ(Extract(n, got), KRO_SUCCESS);
        EXPECT_EQ(std::tuple(number, width, height), std::tuple(n, kWidth, kHeight));
        EXPECT_EQ(got.image, buffers[n % 4].image);
        EXPECT_EQ(sim::runtime::ReadString(got.name), "buffer " + std::to_string(n % 4));
        EXPECT_TRUE(got.ShowsRamp(n));
    }
    // Frames 9, 10 and 11 fill the other three images. Frame 12 belongs in image 0, which is still
    // extracted, so it must keep showing 8 however often the camera steps.
    sim::Camera().Step(6);
    EXPECT_TRUE(got.ShowsRamp(8));

    // Asking for no buffer succeeds and must leave `got` on image 0, which is read again below.
    EXPECT_EQ(Extract(KRO_BUFFER_NONE, got), KRO_SUCCESS);
    EXPECT_EQ(kroSessionReleaseBuffer_FD(session), KRO_SUCCESS);
    // After the release the next frame is number 12: the steps made while the ring was blocked did
    // not advance the count.
    sim::Camera().Step();
    EXPECT_TRUE(got.ShowsRamp(12));
    // Closed with the ring still running, so the close itself has to remove the marks and dispose
    // of the list.
    EXPECT_EQ(kroClose_FD(session, true), KRO_SUCCESS);
    EXPECT_EQ(sim::services::OutstandingMarks(), 0u);
    EXPECT_EQ(kroMemLock(list), KRO_ERR_INVALID_BUFFER_LIST);
}

TEST_F(HostImages, StreamingGivesTheExtractedOneItsCopyOnTheDsp)
{
    Restart([] { sim::dsp::Configure({.enableImageStreaming = 1, .streamBlockSize = 500}); });
    // The restarted module needs a new interface and session, with the region set again, before a
    // ring can start.
    OpenForHost();
    ASSERT_NO_FATAL_FAILURE(StartRing());
    ProgramImage got;
    for (uint32_t n = 0; n < 9; ++n) {
        sim::Camera().Step();
        ASSERT_EQ(Extract(n, got), KRO_SUCCESS);
        // The copy is read with the line width of `got`, so it must have the same row layout as
        // the image.
        const std::vector<uint8_t> copy = sim::services::DspCopy(got.image);
        ASSERT_FALSE(copy.empty());
        EXPECT_TRUE(got.IsRamp(copy.data(), n));
    }
    // The copy lasts as long as the extraction: releasing the buffer drops it.
    EXPECT_EQ(kroSessionReleaseBuffer_FD(session), KRO_SUCCESS);
    EXPECT_TRUE(sim::services::DspCopy(got.image).empty());

    EXPECT_EQ(kroClose_FD(session, true), KRO_SUCCESS);
    EXPECT_EQ(sim::dsp::AllocatedBlocks(), 0u);
    EXPECT_EQ(sim::dsp::StrayWrites(), 0u);
    // Puts the default settings back after the block counts have been read.
    sim::dsp::Configure({});
}

TEST_F(HostImages, OlderLibrariesServeWherePointersAreNarrow)
{
    // With four-byte pointers the older services are acceptable, so both passes must succeed; the
    // second one hides kOlder as well as kNewest.
    host::OverridePointerSize(4);
    for (const std::string_view alsoHidden : {"", kOlder}) {
        sim::services::Hide({kNewest, alsoHidden});
        ASSERT_NO_FATAL_FAILURE(StartRing());
        sim::Camera().Step();
        EXPECT_TRUE(buffers[0].ShowsRamp(0));
        EXPECT_EQ(buffers[0].State().marks, 1u);

        // Border 5 differs from the ring's 3, which shows that the grab resizes the image to the
        // region but keeps the border it came with.
        ProgramImage copy("copy", 5);
        ASSERT_EQ(kroGrabAcquire_FD(session, true, &copy, &number), KRO_SUCCESS);
        EXPECT_EQ(copy.Fields().border, 5u);
        EXPECT_TRUE(copy.Fields().width == kWidth && copy.ShowsRamp(0));
        // Stopped so that the next pass can start a ring over new images.
        ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    }

    ProgramImage image("image");
    // With the third service hidden too, narrow pointers no longer help and the grab is refused.
    sim::services::Hide({kNewest, kOlder, "FD_ReconstructImage"});
    EXPECT_EQ(kroGrabAcquire_FD(session, true, &image, &number), KRO_ERR_SERVICE_UNAVAILABLE);
    // With eight-byte pointers, hiding kNewest alone is enough for a refusal: the older services
    // are still there but are not used in its place.
    host::OverridePointerSize(8);
    sim::services::Hide({kNewest});
    EXPECT_EQ(kroGrabAcquire_FD(session, true, &image, &number), KRO_ERR_SERVICE_UNAVAILABLE);
    // Neither refusal may leave the image locked.
    EXPECT_EQ(image.State().locks, 0);
    sim::services::Hide({});
    EXPECT_EQ(kroGrabAcquire_FD(session, true, &image, &number), KRO_SUCCESS);
    EXPECT_EQ(image.State().mode, zkmrwsvc::kModeLowMemory);
}

TEST_F(HostImages, RefusedImageLeavesTheListAndItsMarksAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(StartRing());
    ProgramImage other("other", 1);
    // Given the region's size and pixel type, so that the refusal below is due to the running
    // acquisition and not to the image. Its border of 1 against the ring's 3 matters later.
    ASSERT_EQ(zkmrwsvc::ResizeAndCastImage(other.image, kWidth, kHeight, KRO_IMAGE_U8), KRO_SUCCESS);
    EXPECT_EQ(kroSetBufferElement_FD(session, 0, &other, 0, 0), KRO_ERR_ACQUIRING);
    EXPECT_EQ(buffers[0].State().marks, 1u);

    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    // The image is already element 0, and one image may not stand in the list twice.
    EXPECT_EQ(kroConfigureBuffer_FD(session, 1, &buffers[0], 0, 0), KRO_ERR_IMAGE_ALREADY_IN_LIST);
    // The list has elements 0 to 3, so 4 is the first index past its end.
    EXPECT_EQ(kroConfigureBuffer_FD(session, 4, &other, 0, 0), KRO_ERR_INVALID_ELEMENT);
    // A valid address that is no image: the pointer is not null, so the services have to recognise
    // that themselves.
    KroHostImage notAnImage{nullptr, &number};
    EXPECT_EQ(kroSetBufferElement_FD(session, 0, &notAnImage, 0, 0), KRO_ERR_SERVICES_NOT_AN_IMAGE);
    // Still one mark for each of the four ring images: the refusals neither dropped one nor added
    // one.
    EXPECT_EQ(sim::services::OutstandingMarks(), 4u);
    EXPECT_EQ(kroEnsureEqualBorders_FD(session), KRO_SUCCESS);

    // The library objects to the missing name, but delivers the image.
    KroHostImage unnamed{nullptr, other.image};
    EXPECT_EQ(kroSetBufferElement_FD(session, 2, &unnamed, 0, 0), KRO_SUCCESS);
    // The image that was replaced loses its mark. The borders are now 3, 3, 1 and 3, so the next
    // check fails where it passed before.
    EXPECT_EQ(buffers[2].State().marks, 0u);
    EXPECT_EQ(kroEnsureEqualBorders_FD(session), KRO_ERR_UNEQUAL_BORDERS);

    // Made without a name, it owns no image, so its destructor does not dispose of the one that it
    // is given here.
    ProgramImage got;
    // An index past the end is not an error when reading: the call succeeds and the image is null.
    EXPECT_EQ(kroGetImageFromBufList_FD(list, 9, &got), KRO_SUCCESS);
    EXPECT_EQ(got.image, nullptr);
    EXPECT_EQ(kroGetImageFromBufList_FD(list, 2, &got), KRO_SUCCESS);
    EXPECT_EQ(got.image, other.image);
    EXPECT_EQ(kroGetImageFromBufList_FD(list + 1, 2, &got), KRO_ERR_INVALID_BUFFER_LIST);
}

// A frame of wider pixels needs a host image of the same pixels: one row short is too small at every width.
TEST_F(HostImages, ImageThatAFrameWouldOverrunIsRefused)
{
    const struct {
        std::string format;
        uint32_t type;
    } cases[] = {
        {"BitDepth (8)", KRO_IMAGE_U8},
        {"BitDepth (10) BitsPerComponent (10)", KRO_IMAGE_I16},
        {"BitDepth (16) BitsPerComponent (16) Unsigned16BitImage (Yes)", KRO_IMAGE_U16},
        {"BitDepth (32)", KRO_IMAGE_RGB32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_NO_FATAL_FAILURE(LoadPixelFormat(c.format));
        // The pass before left the offset at 1, so it is set back before the new list is made.
        ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_YOFF_BUFFER, 0u), KRO_SUCCESS);
        ASSERT_EQ(kroCreateBufList_FD(session, 1, &list), KRO_SUCCESS);
        ProgramImage fitting("fitting"), shorter("shorter");
        // Configuring fits the image to the frame, so the type read afterwards is the one that the
        // camera file calls for.
        ASSERT_EQ(kroConfigureBuffer_FD(session, 0, &fitting, 0, 0), KRO_SUCCESS);
        EXPECT_EQ(fitting.Fields().type, c.type);

        // 19 rows for a frame of 20, in the right pixel type, so that the size is the one thing
        // wrong.
        ASSERT_EQ(zkmrwsvc::ResizeAndCastImage(shorter.image, kWidth, kHeight - 1, c.type), KRO_SUCCESS);
        EXPECT_EQ(kroSetBufferElement_FD(session, 0, &shorter, 0, 0), KRO_ERR_BUFFER_TOO_SMALL);
        // With an offset of 1, configuring refuses the short image as well, although it fitted the
        // other one at offset 0.
        ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_YOFF_BUFFER, 1u), KRO_SUCCESS);
        EXPECT_EQ(kroConfigureBuffer_FD(session, 0, &shorter, 0, 0), KRO_ERR_BUFFER_TOO_SMALL);
        EXPECT_EQ(std::tuple(fitting.State().marks, shorter.State().marks), std::tuple(1u, 0u));
        // Disposed of before the pass ends, because `fitting` is destroyed then and the list still
        // marks it.
        ASSERT_EQ(kroDisposeBufList_FD(session), KRO_SUCCESS);
    }
}

TEST_F(HostImages, CopiedAreaIsClippedToTheRegion)
{
    // The offsets move the frame inside its buffer. The areas below still count from the frame's
    // first pixel, so neither offset may show in the copy.
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_YOFF_BUFFER, 2u), KRO_SUCCESS);
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_XOFF_BUFFER, 8u), KRO_SUCCESS);
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    // Delivers frames 0 and 1; CopyArea asks for 1.
    sim::Camera().Step(2);

    // Edges are left, top, right and bottom, with the last two exclusive: {10, 5, 30, 9} gives 20
    // by 4. Negative edges are cut to 0, and 999 to the region's 72 by 20, which leaves 12 by 5
    // from (60, 15). Three edges do not make a rectangle, so the whole region is copied.
    const struct {
        std::vector<int32_t> edges;
        uint32_t left, top, width, height;
    } cases[] = {
        {{10, 5, 30, 9}, 10, 5, 20, 4},
        {{-3, -3, 8, 2}, 0, 0, 8, 2},
        {{60, 15, 999, 999}, 60, 15, 12, 5},
        {{1, 2, 3}, 0, 0, kWidth, kHeight},
    };
    ProgramImage image("area");
    for (const auto& c : cases) {
        ASSERT_EQ(CopyArea(c.edges, image), KRO_SUCCESS);
        EXPECT_EQ(std::tuple(number, index, image.Fields().width, image.Fields().height),
                  std::tuple(1u, 1u, c.width, c.height));
        EXPECT_TRUE(image.ShowsRamp(1, c.left, c.top));
    }
    // Right lies before left here, and bottom above top in the next call. Both are reported as
    // empty rather than swapped.
    EXPECT_EQ(CopyArea({30, 5, 10, 9}, image), KRO_ERR_EMPTY_IMAGE);
    EXPECT_EQ(CopyArea({0, 5, 10, -9}, image), KRO_ERR_EMPTY_IMAGE);
    EXPECT_EQ(image.State().locks, 0);
}

TEST_F(HostImages, GrabWithoutTheFlagWaitsForTheNext)
{
    ASSERT_NO_FATAL_FAILURE(StartRing());
    // Frames 0 and 1 are complete before the grab starts. With the flag false it may return
    // neither and has to wait for 2.
    sim::Camera().Step(2);
    ProgramImage image("grab");
    auto grab = BlockInGrab(image);
    sim::Camera().Step();
    // get() comes before `number` is read, because the grab's thread writes it.
    ASSERT_EQ(grab.get(), KRO_SUCCESS);
    EXPECT_EQ(number, 2u);
    EXPECT_TRUE(image.ShowsRamp(2));
}

TEST_F(HostImages, StoppingTheProgramDuringABlockedGrabCleansEverythingUp)
{
    ASSERT_NO_FATAL_FAILURE(StartRing());
    sim::Camera().Step();
    const KroOccurrence unfetched = 1;
    ASSERT_EQ(kroSessionExamineBufferWithOccur(session, 0, KRO_OVERWRITE_FAIL, &unfetched), KRO_SUCCESS);
    // Waits until the result exists, so that the program stops with a finished result that nobody
    // has fetched.
    ASSERT_TRUE(Eventually([] { return sim::runtime::Occurrences(unfetched) == 1; }));
    ProgramImage image("grab");
    auto grab = BlockInGrab(image);
    // The one clean-up for an aborted call belongs to the grab that is blocked now.
    EXPECT_EQ(sim::runtime::RegisteredCleanups(tCleanupMode::WhenCallIsAborted), 1u);

    buffers.pop_back(); // the program may dispose of an image that the driver still uses
    sim::runtime::StopProgram();
    // A negative status is an error. Which one the interrupted grab reports is left open.
    EXPECT_LT(grab.get(), 0);
    EXPECT_EQ(image.State().locks, 0);
    EXPECT_EQ(sim::services::OutstandingMarks(), 0u);
    EXPECT_EQ(kroMemLock(list), KRO_ERR_INVALID_BUFFER_LIST);
    uint32_t notReady = 0;
    // The unfetched result went with the program, so its occurrence has nothing to give.
    EXPECT_EQ(kroGetOccurData(&unfetched, &number, &index, nullptr, &notReady), KRO_ERR_OCCURRENCE_NOT_READY);
    EXPECT_EQ(kroSessionStopAcquisition(session), KRO_ERR_INVALID_INTERFACE);
    // The camera must be free for the next program to open.
    OpenForHost();
}

/// Closes the interface without the environment's own close while something holds its board, which the next
/// open therefore revives with the same ids, and opens it and a session again.
void ReopenWithTheSameIds(KroInterfaceId& interfaceId, KroSessionId& session,
                          int32_t (*open)(const char*, KroInterfaceId*))
{
    // Remembered because the open writes the new id over it. The test is worthless unless the two
    // are equal.
    const KroInterfaceId first = interfaceId;
    {
        // Must span both the close and the open; it is let go at the end of the block, before the
        // session is opened.
        const BoardRef held = VORABoard::LookupAndAcquire(interfaceId);
        ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
        ASSERT_EQ(open("kro0", &interfaceId), KRO_SUCCESS);
    }
    ASSERT_EQ(interfaceId, first);
    ASSERT_EQ(kroSessionOpen(interfaceId, &session), KRO_SUCCESS);
}

// While something holds the board, the camera's next open revives it with the ids of the last one: here an
// open of another program's, after one that closed the interface without the environment's own close.
TEST_F(HostImages, StoppingTheProgramClosesOnlyTheOpenThatItMade)
{
    // Opened without the environment, so the clean-up left from the fixture's own open now meets
    // an id that belongs to somebody else's open.
    ASSERT_NO_FATAL_FAILURE(ReopenWithTheSameIds(interfaceId, session, kroInterfaceOpen));
    const KroOccurrence pending = 1;
    ASSERT_EQ(kroSessionWaitSignalWithOccur2(session, KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_RISING,
                                             KRO_WAIT_FOREVER, false, false, &pending),
              KRO_SUCCESS);
    // The wait has to be queued before the program stops, or its survival would prove nothing.
    ASSERT_TRUE(Eventually([&] {
        return VORABoard::LookupAndAcquire(session)->GetInterruptHandler().GetNumQueuedWaits() == 1;
    }));

    sim::runtime::StopProgram();
    // Success here and the occurrence below show that the session and its pending wait outlived
    // the program.
    EXPECT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    sim::Camera().SetIsolatedInput(0, true);
    EXPECT_TRUE(Eventually([&] { return sim::runtime::Occurrences(pending) == 1; }));
    // Closed by hand, because the stopped program leaves this open alone.
    EXPECT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
}

// Before, the clean-ups were registered by id: the later open took over the earlier one's, whose clean-up
// then closed nothing and withdrew it, so the later open outlived the program, or the earlier's end withdrew
// the later's.
TEST_F(HostImages, EachOpenOfTheProgramsWithTheSameIdsIsCleanedUpAsItsOwn)
{
    for (const bool laterClosesItself : {false, true}) {
        SCOPED_TRACE(laterClosesItself ? "the later open closes itself" : "the program stops");
        ASSERT_NO_FATAL_FAILURE(ReopenWithTheSameIds(interfaceId, session, kroInterfaceOpen_FD));
        // One clean-up from the fixture's open and one from the later open, although both carry
        // the same id.
        EXPECT_EQ(sim::runtime::RegisteredCleanups(tCleanupMode::WhenProgramStops), 2u);
        if (laterClosesItself) {
            // Closing withdraws the later open's clean-up and leaves the earlier one's.
            EXPECT_EQ(kroClose_FD(interfaceId, true), KRO_SUCCESS);
            EXPECT_EQ(sim::runtime::RegisteredCleanups(tCleanupMode::WhenProgramStops), 1u);
        }

        sim::runtime::StopProgram();
        EXPECT_EQ(kroSessionStopAcquisition(session), KRO_ERR_INVALID_INTERFACE);
        // Gives the next pass an interface and session to close and reopen.
        OpenForHost();
    }
}

TEST_F(HostImages, LibraryImageIsRebuiltToTheRegionUnlessASizeIsGiven)
{
    ProgramImage image("plain");
    void* pixels = nullptr;
    // The height is given as 7 and kept, while the 0 stands for the region's width of 72. The line
    // width arrives in the fixture's `width`, which therefore does not hold the region's width
    // here.
    ASSERT_EQ(zkvorauReconstructImageAndMarkAsExternal(session, image.image, 7, 0, &pixels, &width),
              KRO_SUCCESS);
    EXPECT_EQ(std::tuple(image.Fields().width, image.Fields().height, image.Fields().lineWidth),
              std::tuple(kWidth, 7u, width));
    EXPECT_EQ(pixels, image.Pixels());
    EXPECT_EQ(zkmrwsvc::Gen_MarkExternalBuffer(nullptr, false, &pixels), KRO_SUCCESS);
}

class TwoHostPrograms : public HostImages {
protected:
    // Set in the constructor, because SetUp starts the module with these options.
    TwoHostPrograms() { options.cameras = 2; }

    void SetUp() override
    {
        // A fatal failure in the base only returns from the base, so it is checked here before the
        // second camera is opened.
        ASSERT_NO_FATAL_FAILURE(HostImages::SetUp());
        ASSERT_EQ(kroInterfaceOpen_FD("kro1", &otherInterface), KRO_SUCCESS);
        ASSERT_EQ(kroSessionOpen(otherInterface, &other), KRO_SUCCESS);
        ASSERT_EQ(kroSessionConfigureROI(other, 0, 0, kHeight, kWidth), KRO_SUCCESS);
    }

    KroInterfaceId otherInterface = 0;
    KroSessionId other = 0;
};

// Before, an image placed into the interface's list under the session's board took the board of the camera
// configured with that list too, to step it down; two such calls at once, each into the other camera's list,
// waited for each other.
TEST_F(TwoHostPrograms, ImagesPlacedIntoEachOthersListsFromTwoThreadsNeverWaitForEachOther)
{
    using namespace std::chrono_literals;
    // Two calls that wait for each other would hang the test for good; the watchdog limits that to
    // 20 seconds.
    const Watchdog watchdog(20s, "images placed into each other's lists from two threads");
    const std::array ids{session, other};
    // Each camera places its images, in turn, into the list that the other is configured with.
    std::array<KroBufferListId, 2> lists{};
    for (uint32_t camera = 0; camera < 2; ++camera) {
        ASSERT_EQ(kroCreateBufList(1, &lists[camera]), KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement(lists[camera], 0, KRO_ITEM_COMMAND, KRO_COMMAND_STOP), KRO_SUCCESS);
    }
    for (uint32_t camera = 0; camera < 2; ++camera) {
        // Crossed on purpose: camera 0 places into lists[1] and camera 1 into lists[0], while each
        // session is configured with the list of its own number.
        ASSERT_EQ(kroAssociateBufListWithInterface_FD(ids[camera], lists[1 - camera]), KRO_SUCCESS);
        ProgramImage& first = buffers.emplace_back("first of camera " + std::to_string(camera));
        ASSERT_EQ(kroConfigureBuffer_FD(ids[camera], 0, &first, KRO_CHANNEL_UNCHANGED, 0), KRO_SUCCESS);
    }
    // Two images per camera, so that round % 2 alternates them and the image placed is not the one
    // already in the list.
    std::array<std::array<ProgramImage*, 2>, 2> mine{};
    for (uint32_t camera = 0; camera < 2; ++camera) {
        // The pointers stay valid because `buffers` is a deque, which does not move its elements
        // when one is added at the end.
        for (ProgramImage*& image : mine[camera])
            image = &buffers.emplace_back("camera " + std::to_string(camera));
    }
    for (uint32_t round = 0; round < 100; ++round) {
        // Configured again in each round, because placing an image steps down the camera that is
        // configured with that list.
        for (uint32_t camera = 0; camera < 2; ++camera)
            ASSERT_EQ(kroSessionConfigure(ids[camera], lists[camera]), KRO_SUCCESS) << round;
        const auto place = [&](uint32_t camera) {
            return kroConfigureBuffer_FD(ids[camera], 0, mine[camera][round % 2], KRO_CHANNEL_UNCHANGED, 0);
        };
        // The expected array has parentheses of its own, so that the macro does not split it at
        // its comma.
        EXPECT_EQ(AtOnce([&] { return place(0); }, [&] { return place(1); }),
                  (std::array{KRO_SUCCESS, KRO_SUCCESS}))
            << round;
    }
}

} // namespace
} // namespace zkvora::test
