// Acquisitions through the whole stack, down to the simulated camera's registers and back.

#include "Shared/Eeprom.h"
#include "Shared/ImageServices.h"
#include "support/Allocations.h"
#include "support/OpenedUnit.h"

#include <PlatformHost/Libraries.h>

#include <cstring>
#include <string_view>

namespace zkvora::test {
namespace {

using enum ExecutionState;

// Fills memory that a copy must leave alone. The tests compare whole buffers, so a byte written
// outside the area fails just as a missing pixel does.
constexpr uint8_t kGuard = 0xA5;

// Base of the acquisition tests. Copy leaves the number and index of the delivered buffer in
// members, so a test can check which frame it got as well as the returned status.
class Acquisition : public OpenedUnit {
protected:
    // Starts the unit and then delivers exactly `frames` frames. Numbers count from 0, so after
    // Run(5) the latest buffer is 4. The fatal assertion ends only this helper, and a test whose
    // start failed still goes on to its next line.
    void Run(uint32_t frames)
    {
        ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
        sim::Camera().Step(frames);
    }

    void SetRegion(const Rect::Extent& region)
    {
        ASSERT_EQ(Set<Rect>(KRO_ATTR_USER_RECT, Rect::Of(region)), KRO_SUCCESS);
    }

    // Gives the status back as the result, so that an expected refusal can be compared in one
    // line. A `rowPixels` of 0 leaves the row length to the unit's own attribute.
    Status Copy(BufferNumber number, const Rect::Extent& area, void* destination, uint32_t rowPixels,
                OverwriteMode mode = OverwriteMode::Fail)
    {
        return StatusOf([&](Status& status) {
            Unit().CopyBufferArea(number, Rect::Of(area), destination, rowPixels, actual, index, mode,
                                  status);
        });
    }

    /// Memory of `size` bytes that holds an area of a frame at `offset`, and the guard everywhere else.
    static std::vector<uint8_t> Expected(size_t size, size_t offset, uint32_t rowPixels,
                                         const Rect::Extent& area, uint32_t frame)
    {
        std::vector<uint8_t> bytes(size, kGuard);
        // The area is given in frame coordinates, while `offset` and `rowPixels` place it in
        // memory. With offset 168 and rows of 80, pixel (1, 2) of the area lands at 168 + 2 * 80 +
        // 1 = 329. An area that does not fit makes at() throw instead of writing past the end.
        for (uint32_t y = 0; y < area.height; ++y) {
            for (uint32_t x = 0; x < area.width; ++x)
                bytes.at(offset + y * rowPixels + x) = sim::RampPixel(area.left + x, area.top + y, frame);
        }
        return bytes;
    }

    // Output of the latest Copy or other extraction. The next call may replace it, so it is read
    // straight after the call it belongs to.
    BufferNumber actual;
    uint32_t index = 0;
};

// The sensor is chosen in the constructor because GoogleTest runs that before any SetUp, so the
// option is in place by then.
class EachSensor : public Acquisition, public ::testing::WithParamInterface<sim::Sensor> {
protected:
    EachSensor() { options.sensor = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Acquisition, EachSensor, ::testing::Values(sim::Sensor::Vga, sim::Sensor::Sxga));

TEST_P(EachSensor, GrabsTheRampOnEveryWalkFromCreatedToRunningAndBack)
{
    const Rect::Extent whole = GetParam() == sim::Sensor::Vga ? Rect::Extent{.width = 640, .height = 480}
                                                              : Rect::Extent{.width = 1280, .height = 1024};
    // The second walk starts from Running, where the first one ended, so it covers the way back
    // down to Created. It expects the same numbers again, which means that frame counting starts
    // over with each new acquisition.
    for (int walk = 0; walk < 2; ++walk) {
        ASSERT_EQ(GoTo(Created), KRO_SUCCESS);
        ConfigureRing(3);
        Run(5);

        // One byte more than the image needs. It must still hold the guard afterwards, which
        // catches a grab that writes past the last pixel.
        std::vector<uint8_t> image(whole.width * whole.height + 1, kGuard);
        Status status = KRO_SUCCESS;
        Unit().Grab(BufferNumber::Latest(), image.data(), actual, index, OverwriteMode::Fail, status);
        ASSERT_EQ(status, KRO_SUCCESS);
        // Five frames carry the numbers 0 to 4. In a ring of three, number 4 lies at position 4 %
        // 3 = 1.
        EXPECT_EQ(actual.Value(), 4u);
        EXPECT_EQ(index, 1u);
        EXPECT_TRUE(image == Expected(image.size(), 0, whole.width, whole, 4));
    }
}

TEST_F(Acquisition, SequenceStopsByItselfAndNeverDeliversMore)
{
    // The test never steps the camera itself, so the frames have to come without it.
    sim::Camera().SetPacing(sim::Pacing::Off);
    ConfigureSequence(3);
    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    Status status = KRO_SUCCESS;
    Unit().WaitForAcquisitionDone(KRO_SIGNAL_STATE_HIGH, 30000, status);
    // The done signal can be seen before the unit has finished changing state, so the transition
    // is awaited before State() is read.
    Unit().AwaitTransition();
    ASSERT_EQ(status, KRO_SUCCESS);
    EXPECT_EQ(State(), Stopped);
    EXPECT_EQ(Unit().GetLastBufferNum(status).Value(), 2u);
    EXPECT_EQ(Unit().GetLastBufferIndex(status), 2u);
    // The last pixel of a buffer differs by frame and shows that each of the three buffers was
    // filled to its end with its own frame.
    for (uint32_t frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Buffer(frame)[640 * 480 - 1], sim::RampPixel(639, 479, frame));

    // The wait has no time limit, so it comes back only if the unit notices that a stopped
    // acquisition will bring no further buffer. Otherwise the test would hang here.
    const auto waitForNext = [&](Status& s) {
        Unit().WaitForBuffer(BufferNumber::Next(), KRO_WAIT_FOREVER, true, s);
    };
    EXPECT_EQ(StatusOf(waitForNext), KRO_ERR_BUFFER_NOT_AVAILABLE);
    // A recorded acquisition error takes precedence over the plain "not available". It is even
    // returned for buffer 0, which the finished sequence did fill.
    Unit().SetAcquisitionError(KRO_ERR_NO_VIDEO);
    EXPECT_EQ(StatusOf(waitForNext), KRO_ERR_NO_VIDEO);
    EXPECT_EQ(Copy(BufferNumber(0), {}, nullptr, 0), KRO_ERR_NO_VIDEO);

    // A new start has to clear the recorded error, or this second wait would return it again.
    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    Unit().WaitForAcquisitionDone(KRO_SIGNAL_STATE_HIGH, 30000, status);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Acquisition, WaitOfManyBuffersDoesNotWrapItsTimeOut)
{
    sim::Camera().SetPacing(sim::Pacing::Timed);
    ConfigureRing(2);
    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    // Waiting for buffer 3 spans several frames. If the time-out were multiplied by their number
    // in 32 bits, two times 0x80000000 would already wrap to 0 and the wait would end at once,
    // before the timed camera had delivered anything.
    EXPECT_EQ(StatusOf([&](Status& s) { Unit().WaitForBuffer(BufferNumber(3), 0x80000000, true, s); }),
              KRO_SUCCESS);
}

TEST_F(Acquisition, CopiesHonourTheRegionAndTheBufferOffsets)
{
    // All four edges differ from the full frame, and the row length and buffer offsets set below
    // differ from the region's size, so mixing up any two of them moves the pixels.
    const Rect::Extent region{.left = 16, .top = 10, .width = 64, .height = 20};
    SetRegion(region);
    ASSERT_EQ(Set(KRO_ATTR_ROWPIXELS, 80), KRO_SUCCESS);
    ASSERT_EQ(Set(KRO_ATTR_XOFF_BUFFER, 8), KRO_SUCCESS);
    ASSERT_EQ(Set(KRO_ATTR_YOFF_BUFFER, 2), KRO_SUCCESS);
    ConfigureRing(4);
    Run(2);

    std::vector<uint8_t> copy(4000, kGuard);
    // An oversized area is cut to the region, and a row length of 0 means the 80 pixels of the
    // attribute. The image starts after two rows and eight pixels, at 2 * 80 + 8 = 168.
    ASSERT_EQ(Copy(BufferNumber(1), {.width = 9999, .height = 9999}, copy.data(), 0), KRO_SUCCESS);
    EXPECT_TRUE(copy == Expected(4000, 2 * 80 + 8, 80, region, 1));

    copy.assign(4000, kGuard);
    // The area is relative to the region: left 16 + 60 = 76 and top 10 + 3 = 13 in the frame. Only
    // 64 - 60 = 4 of the 9 columns lie inside. The caller's row length of 30 also scales the
    // vertical offset, giving 2 * 30 + 8 = 68.
    ASSERT_EQ(Copy(BufferNumber(0), {.left = 60, .top = 3, .width = 9, .height = 5}, copy.data(), 30),
              KRO_SUCCESS);
    EXPECT_TRUE(copy == Expected(4000, 2 * 30 + 8, 30, {.left = 76, .top = 13, .width = 4, .height = 5}, 0));

    BufferNumber requested(1);
    Status status = KRO_SUCCESS;
    // Extraction hands out the address of the ring's own buffer and copies nothing. ReleaseBuffer
    // gives it back.
    EXPECT_EQ(Unit().ExtractBuffer(requested, actual, index, OverwriteMode::Fail, status),
              reinterpret_cast<uintptr_t>(Buffer(1)));
    Unit().ReleaseBuffer(status);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Acquisition, CopyByIndexTakesThePositionsLatestImage)
{
    uint8_t pixel = 0;
    const auto copyAt = [&](uint32_t position) {
        return StatusOf([&](Status& s) {
            Unit().CopyAreaByIndex(position, Rect::Of({.width = 1, .height = 1}), &pixel, 0, s);
        });
    };
    // Without a configured ring there is no buffer at all, which is a different error from a
    // position that holds no image.
    EXPECT_EQ(copyAt(0), KRO_ERR_BUFFER_NOT_AVAILABLE);
    ConfigureRing(4);
    Run(2);
    // Two frames fill positions 0 and 1. Position 2 has no image yet, and 4 is one past the end of
    // the ring; both get the same error.
    EXPECT_EQ(copyAt(2), KRO_ERR_BUFFER_OVERWRITTEN);
    EXPECT_EQ(copyAt(4), KRO_ERR_BUFFER_OVERWRITTEN);

    // Ten frames have now arrived, numbered 0 to 9. The latest one at position 3 is 7, as 11 is
    // still to come, and the latest at position 1 is 9. Both must stay readable after the stop.
    sim::Camera().Step(8);
    ASSERT_EQ(GoTo(Stopped), KRO_SUCCESS);
    ASSERT_EQ(copyAt(3), KRO_SUCCESS);
    EXPECT_EQ(pixel, sim::RampPixel(0, 0, 7));
    ASSERT_EQ(copyAt(1), KRO_SUCCESS);
    EXPECT_EQ(pixel, sim::RampPixel(0, 0, 9));
}

TEST_F(Acquisition, ExtractionRefusesWhatItCannotDeliver)
{
    ConfigureRing(4);
    // Nothing has been started, so even number 0 is unavailable. The empty area asks for no
    // pixels, which is why a null destination will do.
    EXPECT_EQ(Copy(BufferNumber(0), {}, nullptr, 0), KRO_ERR_BUFFER_NOT_AVAILABLE);
    Run(10);
    // The refusals must be the same while the acquisition runs and once it has stopped, when the
    // ring still holds its last images.
    for (const ExecutionState state : {Running, Stopped}) {
        ASSERT_EQ(GoTo(state), KRO_SUCCESS);
        EXPECT_EQ(Copy(BufferNumber::None(), {}, nullptr, 0), KRO_ERR_BUFFER_OVERWRITTEN);
        // Buffer 9 is the newest and still in the ring, so it is the mode value 4 that is refused
        // here.
        EXPECT_EQ(Copy(BufferNumber(9), {}, nullptr, 0, OverwriteMode{4}), KRO_ERR_BUFFER_OVERWRITTEN);
        // After ten frames a ring of four holds numbers 6 to 9, so 5 has just been lost. With
        // GetNewest the same request succeeds and delivers 9 instead.
        EXPECT_EQ(Copy(BufferNumber(5), {}, nullptr, 0), KRO_ERR_BUFFER_OVERWRITTEN);
        EXPECT_EQ(Copy(BufferNumber(5), {}, nullptr, 0, OverwriteMode::GetNewest), KRO_SUCCESS);
        EXPECT_EQ(actual.Value(), 9u);
    }
}

TEST_F(Acquisition, CopyOfAFrameAllocatesNothing)
{
    ConfigureRing(3);
    Run(2);
    std::vector<uint8_t> image(640 * 480);
    const auto copy = [&] { return Copy(BufferNumber(1), {.width = 640, .height = 480}, image.data(), 0); };
    // The first copy runs before the count is taken, so anything that is allocated once and kept
    // does not count against the second copy.
    ASSERT_EQ(copy(), KRO_SUCCESS);
    const uint64_t before = AllocationCount();
    copy();
    EXPECT_EQ(AllocationCount(), before);
}

TEST_F(Acquisition, BufferTooSmallForTheImageLeavesTheUnitValidated)
{
    // One row too many is the plain case. The other two would wrap in 32 bits: 0x04000000 rows of
    // 640 pixels come to 0xA00000000, whose low half is 0, and 0xFFFFFFFF + 480 rows come to 479.
    // Both would then seem to fit.
    for (const uint32_t rowsAbove : {1u, 0x04000000u, 0xFFFFFFFFu}) {
        // The offset goes back to 0 before the ring is made and is raised only afterwards, so the
        // buffers are sized for less than the start will need.
        ASSERT_EQ(Set(KRO_ATTR_YOFF_BUFFER, 0), KRO_SUCCESS);
        ConfigureRing(2);
        ASSERT_EQ(Set(KRO_ATTR_YOFF_BUFFER, rowsAbove), KRO_SUCCESS);
        EXPECT_EQ(GoTo(Running), KRO_ERR_BUFFER_TOO_SMALL) << rowsAbove;
        EXPECT_EQ(State(), Validated);
    }
}

TEST_F(Acquisition, StartThatRunsOutOfMemoryCanBeTriedAgain)
{
    ConfigureRing(2);
    Status status = KRO_SUCCESS;
    FailEachAllocation([&] { status = GoTo(Running); },
                       [&](bool struck) {
                           // However far a failed start got, the state has to agree with the
                           // status: Running if and only if no error was returned. An attempt in
                           // which no allocation failed must succeed.
                           EXPECT_EQ(State() == Running, !IsError(status));
                           EXPECT_TRUE(struck || status == KRO_SUCCESS) << std::hex << status;
                           // Each attempt begins from the same place, with the unit back in
                           // Created and a new ring.
                           EXPECT_EQ(GoTo(Created), KRO_SUCCESS);
                           ConfigureRing(2);
                       });
    Run(1);
    EXPECT_EQ(Copy(BufferNumber(0), {}, nullptr, 0), KRO_SUCCESS);
}

/// An image-services library that knows one image.
struct Library {
    // Unused pixels at the end of each line. They make the line width differ from the image width,
    // so a copy that steps by the image width puts its second row in the wrong place.
    static constexpr uint32_t kBorder = 3;

    // The state is static because the functions handed out by Find are plain function pointers,
    // which can carry no object. It therefore outlives a test and has to be reset by the fixture.
    static inline MerrowImage image;
    static inline std::vector<uint8_t> pixels;
    // Locks taken less locks released. It must be 0 after each copy, including one that fails.
    static inline int locks = 0;
    static inline uint32_t bitDepth = 0;
    static inline std::string_view missing;

    static void* Find(const char* text)
    {
        const std::string_view name = text;
        // The unary plus turns a lambda without captures into a function pointer, which can then
        // be cast to an address. It leaves an ordinary function such as Resize working too.
        const auto address = [](auto function) { return reinterpret_cast<void*>(+function); };
        if (name == missing)
            return nullptr;
        // Only the address of the one image counts as an image, so any other destination is told
        // apart from it.
        if (name == "IsImage")
            return address([](void* candidate) -> int32_t { return candidate == &image; });
        if (name == "LockImage")
            return address([](void**, uint32_t*, uint32_t) { return ++locks, KRO_SUCCESS; });
        if (name == "UnlockImage")
            return address([](void**, uint32_t*, uint32_t) { return --locks, KRO_SUCCESS; });
        if (name == "SetBitDepth")
            return address([](void*, uint32_t depth) { return bitDepth = depth, KRO_SUCCESS; });
        if (name == "GetImagePixel")
            return address(
                [](void*, uint32_t, uint32_t, void** first) { return *first = pixels.data(), KRO_SUCCESS; });
        return name == "ResizeAndCastImage" ? address(Resize) : nullptr;
    }

    // Refills the pixels with the guard, so each copy is judged on its own. The storage may move
    // here, so a pixel address obtained earlier is no longer valid.
    static Status Resize(void*, uint32_t width, uint32_t height, uint32_t type)
    {
        image = {.type = type, .width = width, .height = height, .lineWidth = width + kBorder};
        pixels.assign(image.lineWidth * height * pixelBytes, kGuard);
        return KRO_SUCCESS;
    }

    // Set by the fixture and not derived from `type`, so the size of the pixel memory does not
    // depend on what the unit asks for.
    static inline uint32_t pixelBytes = 1;
};

class LibraryImage : public Acquisition {
protected:
    void PrepareCamera() override
    {
        host::AnnounceLibrary("zkmrwsvc", Library::Find);
        // A test that hides functions leaves the last name set, and the pixel size may come from a
        // wider test, so both are put back for each test.
        Library::missing = {};
        Library::pixelBytes = 1;
    }

    /// The image that holds an area of frame 0 in pixels of the library's size, its border left as it was.
    static std::vector<uint8_t> ExpectedImage(const Rect::Extent& area)
    {
        const size_t size = Library::pixelBytes;
        const uint32_t lineWidth = area.width + Library::kBorder;
        std::vector<uint8_t> bytes(lineWidth * area.height * size, kGuard);
        for (uint32_t y = 0; y < area.height; ++y) {
            for (uint32_t x = 0; x < area.width; ++x) {
                const uint8_t value = sim::RampPixel(area.left + x, area.top + y, 0);
                // Lines are counted in pixels and scaled to bytes last. For an area 10 wide with
                // two-byte pixels, pixel (1, 1) starts at (13 + 1) * 2 = 28.
                uint8_t* const pixel = &bytes.at((y * lineWidth + x) * size);
                const uint16_t wide = value; // in the processor's byte order, as the camera writes it
                if (size == 1)
                    *pixel = value;
                else
                    std::memcpy(pixel, &wide, sizeof wide);
            }
        }
        return bytes;
    }

    /// An area that reaches past the 640 x 480 image gives an image of only the part that lies inside it.
    void ExpectAreasCutToTheImage()
    {
        const struct {
            const char* edge;
            Rect::Extent area, inside;
        } cases[] = {
            {"right",
             {.left = 600, .top = 7, .width = 100, .height = 4},
             {.left = 600, .top = 7, .width = 40, .height = 4}},
            {"bottom",
             {.left = 5, .top = 470, .width = 10, .height = 20},
             {.left = 5, .top = 470, .width = 10, .height = 10}},
            {"both",
             {.left = 630, .top = 475, .width = 50, .height = 10},
             {.left = 630, .top = 475, .width = 10, .height = 5}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.edge);
            // The right-hand case asks for columns 600 to 699 and gets the 40 up to 639. The image
            // has to be resized to the cut size and not the requested one, since its width also
            // sets the line width that the pixels are compared with.
            ASSERT_EQ(Copy(BufferNumber(0), c.area, &Library::image, 0), KRO_SUCCESS);
            EXPECT_EQ(Library::image.width, c.inside.width);
            EXPECT_EQ(Library::image.height, c.inside.height);
            EXPECT_TRUE(Library::pixels == ExpectedImage(c.inside));
        }
    }
};

/// A camera whose pixels are ten bits wide, so that each takes two bytes.
class WideLibraryImage : public LibraryImage {
    void PrepareCamera() override
    {
        // The base goes first, because it sets the pixel size back to 1 and would undo the 2 set
        // below.
        LibraryImage::PrepareCamera();
        sim::Camera().SetEeprom16(static_cast<uint32_t>(EepromOffset::DataWidth), 10);
        Library::pixelBytes = 2;
    }
};

TEST_F(LibraryImage, IsResizedToTheAreaAndFilledFromItsFirstPixel)
{
    // The vertical buffer offset applies to plain memory only. The image is expected to be filled
    // from offset 0 in spite of it.
    ASSERT_EQ(Set(KRO_ATTR_YOFF_BUFFER, 2), KRO_SUCCESS);
    ConfigureRing(2);
    Run(1);
    const Rect::Extent area{.left = 5, .top = 7, .width = 10, .height = 4};
    ASSERT_EQ(Copy(BufferNumber(0), area, &Library::image, 0), KRO_SUCCESS);
    // Ten pixels and a border of three make lines of 13, so four lines take 52 bytes.
    EXPECT_EQ(Library::pixels, Expected(13 * 4, 0, 13, area, 0));
    EXPECT_EQ(Library::bitDepth, Get(KRO_ATTR_BITS_PER_COMPONENT));

    // With any one of these functions absent the copy is refused as a whole, and a lock that was
    // already taken is given back.
    for (const char* missing : {"LockImage", "ResizeAndCastImage", "SetBitDepth", "GetImagePixel"}) {
        Library::missing = missing;
        EXPECT_EQ(Copy(BufferNumber(0), area, &Library::image, 0), KRO_ERR_SERVICE_UNAVAILABLE) << missing;
        EXPECT_EQ(Library::locks, 0);
    }
}

TEST_F(LibraryImage, AreaPastTheEdgesIsCutToTheImage)
{
    ConfigureRing(2);
    Run(1);
    ExpectAreasCutToTheImage();
}

TEST_F(WideLibraryImage, AreaPastTheEdgesIsCutToTheImage)
{
    ASSERT_EQ(Set(KRO_ATTR_BITSPERPIXEL, 10), KRO_SUCCESS);
    // Ten bits need two bytes, which has to match the pixel size that the fixture gave the
    // library.
    ASSERT_EQ(Get(KRO_ATTR_BYTESPERPIXEL), 2u);
    ConfigureRing(2);
    Run(1);
    ExpectAreasCutToTheImage();
}

} // namespace
} // namespace zkvora::test
