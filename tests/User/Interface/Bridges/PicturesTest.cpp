/*
 * Exercises what the driver does with finished images: saving them as picture files, decoding
 * Bayer mosaics, refusing to plot, measuring reference levels and reducing colours to a palette.
 * The save tests snap or create a buffer, pass it to kroSessionSaveBufferEx and read the file back
 * through stb_image or as raw bytes. Two tests restart the program with a replaced or absent image
 * library and withdraw that library at their end. The level and palette tests at the end need no
 * session and compare against values worked out by hand.
 */
#include "PlatformHost/Libraries.h"
#include "PlatformHost/Paths.h"
#include "User/Interface/Bridges/HostProgram.h"
#include "User/Interface/Bridges/ReferenceLevels.h"
#include "support/FullDisk.h"
#include "support/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <latch>
#include <string_view>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

namespace zkvora::test {
namespace {

class Pictures : public HostProgram {
protected:
    Pictures() { options.pacing = sim::Pacing::Off; }

    /// The picture's pixels at eight bits, which are empty where it does not open at the session's size.
    static std::vector<uint8_t> Load(const std::string& path)
    {
        int width = 0, height = 0;
        const std::unique_ptr<uint8_t, void (*)(void*)> pixels(
            stbi_load(path.c_str(), &width, &height, nullptr, 1), stbi_image_free);
        // An empty result differs from a full image, so a caller's single comparison also catches
        // a file that is absent, unreadable or of another size.
        if (!pixels || width != kWidth || height != kHeight)
            return {};
        return {pixels.get(), pixels.get() + kWidth * kHeight};
    }
};

/// The library's save, stopped before it reads the buffer until the test lets it go on.
struct StalledSave {
    // Save must have the plain signature of the library's function and can capture nothing, so the
    // latches reach it through these pointers. The test sets both before the save starts and keeps
    // the latches alive until it has ended.
    static inline std::latch* entered = nullptr;
    static inline std::latch* resumed = nullptr;

    static int32_t Save(const char* fileName, const void* buffer, uint32_t bitsPerPixel, uint32_t type,
                        uint32_t rowPixels, uint32_t height)
    {
        // Signals before it waits: the test releases resumed only after entered has opened, so the
        // opposite order would leave both threads waiting.
        entered->count_down();
        resumed->wait();
        return zkmrwsvc::Gen_SaveBuffer(fileName, buffer, bitsPerPixel, type, rowPixels, height);
    }

    static void* Find(const char* name)
    {
        // Compares the characters, not the pointers, and replaces one export; other names get the
        // library's own functions.
        return name == std::string_view("Gen_SaveBuffer") ? reinterpret_cast<void*>(Save)
                                                          : libFindFunction(name);
    }
};

TEST_F(Pictures, SavedBufferOpensWithItsPixels)
{
    void* buffer = nullptr;
    ASSERT_EQ(kroSnap(session, &buffer), KRO_SUCCESS);
    // stbi_load recognises a format by the file's content, so the extension plays no part in
    // reading the picture back.
    for (const char* name : {"/snap.png", "/snap.BMP"}) {
        const std::string path = host::RootDirectory().value() + name;
        ASSERT_EQ(kroSessionSaveBufferEx(session, buffer, path.c_str()), KRO_SUCCESS);
        int width = 0, height = 0;
        const std::unique_ptr<uint8_t, void (*)(void*)> pixels(
            stbi_load(path.c_str(), &width, &height, nullptr, 1), stbi_image_free);
        ASSERT_TRUE(pixels && width == kWidth && height == kHeight);
        // One memcmp covers the image because the buffer holds one byte per pixel, with no padding
        // between rows.
        EXPECT_EQ(std::memcmp(pixels.get(), buffer, kWidth * kHeight), 0);
    }
    EXPECT_EQ(kroSessionSaveBufferEx(session, buffer, "/nowhere/snap.png"), KRO_ERR_FILE_ACCESS);
    EXPECT_EQ(kroSessionSaveBufferEx(0, buffer, "snap.png"), KRO_ERR_INVALID_INTERFACE);
}

// Each pixel here is 0x81 at the depth that its colour representation stands for, and another at any other.
TEST_F(Pictures, ABufferIsSavedAtTheDepthOfItsColourRepresentation)
{
    const struct {
        uint32_t colorRep;
        // 0x8181 gives 0x81 from either byte. 0x8100 gives 0x81 as the top byte of a 16-bit pixel,
        // but 0x00 and 0x81 in turn if read as bytes. 0x0204 is 516, and 516 / 4 = 129 = 0x81, the
        // top eight of ten bits.
        uint16_t pixel;
    } cases[] = {{1, 0x8181}, {7, 0x8181}, {8, 0x8100}, {11, 0x8100}, {14, 0x8100}, {18, 0x0204}};
    const std::string path = host::RootDirectory().value() + "/depth.png";
    for (const auto& [colorRep, pixel] : cases) {
        ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_COLOR_IMAGE_REP, colorRep), KRO_SUCCESS);
        // Two bytes are provided per pixel whatever the depth, so a save at eight bits reads just
        // the first half.
        const std::vector<uint16_t> buffer(kWidth * kHeight, pixel);
        ASSERT_EQ(kroSessionSaveBufferEx(session, buffer.data(), path.c_str()), KRO_SUCCESS) << colorRep;
        int width = 0, height = 0;
        const std::unique_ptr<uint8_t, void (*)(void*)> pixels(
            stbi_load(path.c_str(), &width, &height, nullptr, 1), stbi_image_free);
        ASSERT_TRUE(pixels && width == kWidth && height == kHeight) << colorRep;
        EXPECT_EQ(std::count(pixels.get(), pixels.get() + kWidth * kHeight, 0x81), kWidth * kHeight)
            << colorRep;
    }
}

// The save reads the image, at the depth of the colour representation, from the start of the buffer. A buffer
// of the driver's is read only where it holds that much, and one that has been freed stands for null.
TEST_F(Pictures, ABufferOfTheDriversIsSavedOnlyWhereItIsLiveAndHoldsTheImage)
{
    const auto created = [&](KroSessionId id, uint32_t size) {
        void* buffer = nullptr;
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and does not
        // compile in a function that returns one.
        EXPECT_EQ(kroCreateBuffer(id, KRO_MEMORY_HOST, size, &buffer), KRO_SUCCESS);
        return buffer;
    };
    constexpr uint32_t kGrey = 1;
    constexpr uint32_t kSixteenBits = 8;
    const struct {
        const char* name;
        // A function rather than a pointer, so that the buffer is made in its case's turn, after
        // the colour representation is set. The second case thus also shows that a buffer of size
        // 0 does not grow with the representation: it is still too small for 16 bits.
        std::function<void*()> make;
        uint32_t colorRep;
        int32_t saved;
    } cases[] = {
        {"one image", [&] { return created(session, 0); }, kGrey, KRO_SUCCESS},
        {"one image, at twice the depth", [&] { return created(session, 0); }, kSixteenBits,
         KRO_ERR_BUFFER_TOO_SMALL},
        {"64 bytes of no session", [&] { return created(0, 64); }, kGrey, KRO_ERR_BUFFER_TOO_SMALL},
        {"one image, disposed of",
         [&] {
             // The pointer is returned after its disposal and serves as a mere address, which the
             // driver has to recognise as no longer its own without reading there.
             void* buffer = created(session, 0);
             EXPECT_EQ(kroDisposeBuffer(buffer), KRO_SUCCESS);
             return buffer;
         },
         kGrey, KRO_ERR_INVALID_ARGUMENT},
    };
    const std::string path = host::RootDirectory().value() + "/driver.png";
    for (const auto& [name, make, colorRep, saved] : cases) {
        SCOPED_TRACE(name);
        ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_COLOR_IMAGE_REP, colorRep), KRO_SUCCESS);
        EXPECT_EQ(kroSessionSaveBufferEx(session, make(), path.c_str()), saved);
    }
}

// Under the address sanitizer the save read freed memory here; in a plain build the picture showed what the
// heap had written there since.
TEST_F(Pictures, ABufferOfTheDriversThatIsFreedDuringTheSaveIsSavedWhole)
{
    // With Find as the library's lookup, the driver's call of Gen_SaveBuffer arrives in
    // StalledSave::Save.
    Restart([] { host::AnnounceLibrary(zkmrwsvc::kLibraryName, StalledSave::Find); });
    OpenForHost();
    void* buffer = nullptr;
    ASSERT_EQ(kroSnap(session, &buffer), KRO_SUCCESS);
    const auto* const first = static_cast<const uint8_t*>(buffer);
    // The expected pixels are copied now, since the close below frees the driver's buffer.
    const std::vector<uint8_t> image(first, first + kWidth * kHeight);

    std::latch entered(1), resumed(1);
    StalledSave::entered = &entered;
    StalledSave::resumed = &resumed;
    const std::string path = host::RootDirectory().value() + "/freed.png";
    // The thread receives the pointer from path.c_str(), not a copy of the text. The path and the
    // latches are declared before this future, whose destructor waits for the thread, so they
    // outlive the save even if the test leaves early.
    auto saved = std::async(std::launch::async, kroSessionSaveBufferEx, session, buffer, path.c_str());
    entered.wait();
    // The save is inside the library at this moment. The close must finish without waiting for it:
    // resumed opens only on the next line, so a close that waited would hang the test.
    EXPECT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    resumed.count_down();
    EXPECT_EQ(saved.get(), KRO_SUCCESS);
    EXPECT_EQ(Load(path), image);
    host::WithdrawLibrary(zkmrwsvc::kLibraryName);
}

// A picture is made as every file of the driver's is: whole or not at all, so that a full disk or a crash
// leaves the earlier picture, and only as a regular file. A named pipe is refused at once, also while a
// reader holds it open, and a link that leads nowhere is replaced, never followed to make what it names. A
// link to a picture has that picture replaced whole.
TEST_F(Pictures, APictureIsSavedWholeAndOnlyAsARegularFile)
{
    void* buffer = nullptr;
    ASSERT_EQ(kroSnap(session, &buffer), KRO_SUCCESS);
    const std::string root = host::RootDirectory().value() + "/pictures";
    std::filesystem::create_directories(root);
    // Each save writes the same buffer, so every complete picture has the same bytes as the first
    // one, which is what the comparisons with earlier rely on.
    const auto save = [&](const std::string& name) {
        return kroSessionSaveBufferEx(session, buffer, (root + "/" + name).c_str());
    };
    const auto kind = [&](const std::string& name) {
        struct stat info {};
        // lstat describes a link itself, where stat would follow it. Zero means that the name does
        // not exist.
        return lstat((root + "/" + name).c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    };

    ASSERT_EQ(save("earlier.png"), KRO_SUCCESS);
    const std::string earlier = ReadTextFile(root + "/earlier.png");
    // Without this, two empty reads would compare equal below and hide a picture that was lost.
    ASSERT_FALSE(earlier.empty());
    {
        // The disk counts as full while this object lives; the block ends before the directory is
        // examined.
        const FullDisk full;
        EXPECT_EQ(save("earlier.png"), KRO_ERR_FILE_WRITE);
    }
    EXPECT_EQ(ReadTextFile(root + "/earlier.png"), earlier);
    // Must stay ahead of the pipe and the links, which would add to the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1) << "no draft stays";

    ASSERT_EQ(mkfifo((root + "/pipe.png").c_str(), 0666), 0);
    // O_NONBLOCK lets the open return although nobody writes. With a reader present, opening the
    // pipe for writing would succeed, so the refusal has to come from the kind of file.
    const int reader = open((root + "/pipe.png").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Asks for 1 MiB of room, so that a picture wrongly written to the pipe would fit and fail the
    // check below instead of blocking the test.
    fcntl(reader, F_SETPIPE_SZ, 1 << 20);
    EXPECT_EQ(save("pipe.png"), KRO_ERR_FILE_ACCESS);
    char byte = 0;
    // read gives 0 when no writer is left and -1 when one is but has sent nothing; 1 would mean
    // that picture data arrived.
    EXPECT_LE(read(reader, &byte, 1), 0) << "nothing went into the pipe";
    close(reader);
    EXPECT_EQ(kind("pipe.png"), S_IFIFO);

    ASSERT_EQ(symlink((root + "/made-by-the-link.png").c_str(), (root + "/nowhere.png").c_str()), 0);
    EXPECT_EQ(save("nowhere.png"), KRO_SUCCESS);
    EXPECT_EQ(kind("nowhere.png"), S_IFREG);
    EXPECT_EQ(kind("made-by-the-link.png"), 0);
    EXPECT_EQ(ReadTextFile(root + "/nowhere.png"), earlier);

    WriteTextFile(root + "/target.png", "an older picture");
    ASSERT_EQ(symlink((root + "/target.png").c_str(), (root + "/link.png").c_str()), 0);
    EXPECT_EQ(save("link.png"), KRO_SUCCESS);
    // The link itself remains; the new picture took the place of the file it leads to.
    EXPECT_EQ(kind("link.png"), S_IFLNK);
    EXPECT_EQ(ReadTextFile(root + "/target.png"), earlier);
}

TEST_F(Pictures, MosaicOfOneColourDecodesToThatColour)
{
    uint32_t red[256], green[256], blue[256];
    // The gains are 1, 2 and 0.5, so red 0x90 stays, green 0x30 becomes 0x60 and blue 0x20 becomes
    // 0x10. Packed with red highest, that is the 0x906010 expected below.
    ASSERT_EQ(kroCalculateBayerColorLUT(red, green, blue, 8, 1.0, 2.0, 0.5), KRO_SUCCESS);
    const std::pair<uint32_t, std::array<uint8_t, 4>> cases[] = {
        {KRO_BAYER_RGGB, {0x90, 0x30, 0x30, 0x20}},
        {KRO_BAYER_GRBG, {0x30, 0x90, 0x20, 0x30}},
        {KRO_BAYER_GBRG, {0x30, 0x20, 0x90, 0x30}},
        {KRO_BAYER_BGGR, {0x20, 0x30, 0x30, 0x90}},
    };
    for (const auto& [pattern, cell] : cases) {
        uint8_t mosaic[3][4];
        // Repeats the two-by-two cell, listed row by row, over three rows of four. For i = 6, row
        // 1 and column 2, the index is 1 * 2 + 0 = 2, the first pixel of the cell's second row.
        for (size_t i = 0; i < 12; ++i)
            mosaic[i / 4][i % 4] = cell[i / 4 % 2 * 2 + i % 2];
        std::vector<uint32_t> decoded(9);
        // Three of the four pixels in a row are decoded, so a decoder that ignored the source's
        // row length would drift by one pixel per row. The odd size also puts edges and corners at
        // different places in the cell.
        ASSERT_EQ(kroBayerColorDecode(decoded.data(), mosaic, 3, 3, 3, 4, red, green, blue, pattern, 8, 0),
                  KRO_SUCCESS);
        EXPECT_EQ(decoded, std::vector<uint32_t>(9, 0x906010)) << pattern;
    }
}

// A plain build decoded past the end of the buffers, reading and writing whatever the heap put after them.
TEST_F(Pictures, AMosaicIsDecodedFromAndIntoBuffersOfTheDriversOnlyAsFarAsTheyHold)
{
    constexpr uint32_t kSide = 8;
    constexpr uint32_t kPixels = kSide * kSide;
    uint32_t red[256], green[256], blue[256];
    ASSERT_EQ(kroCalculateBayerColorLUT(red, green, blue, 8, 1.0, 1.0, 1.0), KRO_SUCCESS);
    const auto created = [](uint32_t size) {
        void* buffer = nullptr;
        EXPECT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, size, &buffer), KRO_SUCCESS);
        return buffer;
    };
    void* const colours = created(kPixels * 4);
    void* const mosaic = created(kPixels);
    // As large as a decode needs, 64 * 4 = 256 bytes, so that its refusal comes from the disposal
    // and not from its size.
    void* const disposed = created(kPixels * 4);
    ASSERT_EQ(kroDisposeBuffer(disposed), KRO_SUCCESS);
    // Room for 64 samples of 16 bits, 128 bytes. The driver's mosaic buffer has 64 bytes: enough
    // at 8 bits, half of what 12-bit samples in 16-bit words take.
    std::vector<uint8_t> mine(kPixels * 2);
    const struct {
        const char* name;
        void* destination;
        const void* source;
        uint32_t bits;
        int32_t decoded;
    } cases[] = {
        {"bytes into words", colours, mosaic, 8, KRO_SUCCESS},
        {"16-bit words from a buffer of bytes", colours, mosaic, 12, KRO_ERR_BUFFER_TOO_SMALL},
        {"16-bit words of the caller's", colours, mine.data(), 12, KRO_SUCCESS},
        {"words into a buffer of bytes", mosaic, mine.data(), 8, KRO_ERR_BUFFER_TOO_SMALL},
        {"into a disposed buffer", disposed, mosaic, 8, KRO_ERR_INVALID_ARGUMENT},
        {"from a disposed buffer", colours, disposed, 8, KRO_ERR_INVALID_ARGUMENT},
    };
    for (const auto& [name, destination, source, bits, decoded] : cases) {
        EXPECT_EQ(kroBayerColorDecode(destination, source, kSide, kSide, kSide, kSide, red, green, blue,
                                      KRO_BAYER_RGGB, bits, 0),
                  decoded)
            << name;
    }
}

TEST_F(Pictures, PlottingHasNoDisplay)
{
    // These two errors are the answers with the library present; without it, the next test expects
    // both calls to report the service as unavailable.
    EXPECT_EQ(kroPlot(1, 1, 0, 0, 0, 0, 0, 0), KRO_ERR_INVALID_PLOT_TARGET);
    EXPECT_EQ(kroPlotDC(1, 0, 0, 0, 0, 0, 0, 0), KRO_ERR_PLOT_FAILED);
}

TEST_F(Pictures, WithoutTheLibraryOnlyItsExportsFail)
{
    Restart([] { host::AnnounceLibrary(zkmrwsvc::kLibraryName, nullptr); });
    OpenForHost();
    ProgramImage image("image");
    void* buffer = nullptr;
    uint32_t word = 0;
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    // Grabbing has to work without the library, and the failed acquire that follows must leave the
    // session able to stop normally.
    ASSERT_EQ(kroGrab(session, &buffer, false), KRO_SUCCESS);
    EXPECT_EQ(kroGrabAcquire_FD(session, true, &image, &word), KRO_ERR_SERVICE_UNAVAILABLE);
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    // word is a single value where the decoding tests pass tables of 256, so these calls have to
    // be refused before they use their arguments.
    for (const Status status : {
             kroSessionSaveBufferEx(session, buffer, "snap.png"),
             kroCalculateBayerColorLUT(&word, &word, &word, 8, 1.0, 1.0, 1.0),
             kroBayerColorDecode(buffer, buffer, 2, 2, 2, 2, &word, &word, &word, 0, 8, 0),
             kroPlot(1, 1, 0, 0, 0, 0, 0, 0),
             kroPlotDC(1, 1, 0, 0, 0, 0, 0, 0),
             kroConfigureBuffer_FD(session, 0, &image, 0, 0),
             zkvorauReconstructImageAndMarkAsExternal(session, image.image, 0, 0, &buffer, &word),
         })
        EXPECT_EQ(status, KRO_ERR_SERVICE_UNAVAILABLE);
    host::WithdrawLibrary(zkmrwsvc::kLibraryName);
}

TEST_F(Pictures, SmartCameraHasNoReferenceVoltages)
{
    double black = 0, white = 0;
    EXPECT_EQ(zkvorauAutoExposureNonSamsung(session, &black, &white), KRO_ERR_NOT_SUPPORTED);
    // The refusal comes before the camera is made to deliver a frame.
    EXPECT_EQ(sim::Camera().FramesWritten(), 0u);
}

template <class Component>
std::vector<uint8_t> Repeated(std::vector<Component> pixel, size_t count = 200)
{
    const auto* first = reinterpret_cast<const uint8_t*>(pixel.data());
    std::vector<uint8_t> bytes;
    // Lays the components out in the machine's own byte order: three 16-bit components, 200 times,
    // make 1,200 bytes.
    for (size_t i = 0; i < count; ++i)
        bytes.insert(bytes.end(), first, first + pixel.size() * sizeof(Component));
    return bytes;
}

TEST(ReferenceVoltages, UniformImageGivesLevelsJustBelowItsBrightness)
{
    const struct {
        std::vector<uint8_t> image;
        PixelFormat format;
        // Blue, green and red weigh 0.114, 0.587 and 0.299: 10, 100 and 200 give 1.14 + 58.7 +
        // 59.8 = 119.64, rounded to 120, and the fourth component adds nothing. 0xFFFF in ten bits
        // ends at 1023, the highest level. With luminance first, the other components do not
        // count.
        double brightness;
    } cases[] = {
        {Repeated<uint8_t>({100}), {1, 0, 8, 0}, 100},
        {Repeated<uint16_t>({3000}), {1, 0, 12, 0}, 3000},
        {Repeated<uint16_t>({0xFFFF}), {1, 0, 10, 0}, 1023},
        {Repeated<uint8_t>({10, 100, 200, 255}), {3, 1, 8, PixelFormat::kColorRepBgr}, 120},
        {Repeated<uint16_t>({100, 1000, 2000}), {3, 0, 12, PixelFormat::kColorRepBgr}, 1196},
        {Repeated<uint8_t>({40, 255, 255}), {3, 0, 8, PixelFormat::kColorRepLuminanceFirst}, 40},
    };
    for (const auto& c : cases) {
        Status status = 0;
        const ReferenceLevels levels = MeasureReferenceLevels(c.image, c.format, status);
        const double bins = 1 << c.format.bitsPerComponent;
        EXPECT_EQ(status, KRO_SUCCESS);
        // Levels are fractions of the full range. Brightness 100 at eight bits gives black 99.01 /
        // 256, about 0.3868, and white 99.99 / 256, about 0.3906: one and ninety-nine hundredths
        // of the way from 99 to 100.
        EXPECT_NEAR(levels.black * bins, c.brightness - 0.99, 1e-9);
        EXPECT_NEAR(levels.white * bins, c.brightness - 0.01, 1e-9);
    }
    Status status = 0;
    // With 99 pixels black stays at zero, where 200 of the same pixels gave a level.
    EXPECT_EQ(MeasureReferenceLevels(Repeated<uint8_t>({100}, 99), {1, 0, 8, 0}, status).black, 0.0);
}

TEST(ReferenceVoltages, FormatsWithoutABrightnessAreRefused)
{
    // Too many bits has an error of its own; zero bits, and component counts that do not suit the
    // colour representation, count as unsupported.
    const std::pair<PixelFormat, Status> cases[] = {
        {{1, 0, 17, 0}, KRO_ERR_INVALID_BITS_PER_COMPONENT},
        {{1, 0, 0, 0}, KRO_ERR_NOT_SUPPORTED},
        {{3, 0, 8, 0}, KRO_ERR_NOT_SUPPORTED},
        {{0, 0, 8, PixelFormat::kColorRepLuminanceFirst}, KRO_ERR_NOT_SUPPORTED},
        {{2, 0, 8, PixelFormat::kColorRepBgr}, KRO_ERR_NOT_SUPPORTED},
    };
    for (const auto& [format, expected] : cases) {
        Status status = 0;
        MeasureReferenceLevels(Repeated<uint8_t>({1}), format, status);
        EXPECT_EQ(status, expected);
    }
}

TEST(Quantize, FewColoursKeepTheirTopFiveBits)
{
    // Two rows of two pixels, each followed by a 0xBAD that belongs to no pixel and must be
    // skipped. Clearing the low three bits of each component turns 0x123456 into 0x103050 and the
    // other three pixels into 0xF8F8F8, which is the most frequent and so takes entry 0. The top
    // byte of 0xFFFFFFFF is ignored.
    const uint32_t pixels[] = {0xFFFFFFFF, 0x123456, 0xBAD, 0xF8F9FA, 0xFFFFFF, 0xBAD};
    uint32_t palette[256];
    std::vector<uint8_t> indices(4);
    ASSERT_EQ(kroQuantize_FD(pixels, 2, 2, 3, palette, indices.data()), KRO_SUCCESS);
    EXPECT_EQ(indices, (std::vector<uint8_t>{0, 1, 0, 0}));
    EXPECT_EQ(std::tuple(palette[0], palette[1]), std::tuple(0xF8F8F8u, 0x103050u));
    EXPECT_EQ(kroQuantize_FD(nullptr, 2, 2, 3, palette, indices.data()), KRO_ERR_INVALID_ARGUMENT);
}

TEST(Quantize, RareColourTakesTheFirstOfTheNearestEntries)
{
    // The most frequent colour and another lie one step of blue to either side of the rare one.
    std::vector<uint32_t> pixels = {0x000008, 0x000010};
    // Adds 256 colours twice each, making 257 distinct ones for 256 entries. 0x000010 now occurs
    // three times and leads the palette, while 0x000008 occurs once and is left out. It lies
    // equally far from 0x000000 and 0x000010, so the tie goes to entry 0.
    for (uint32_t i = 0; i < 256; ++i)
        pixels.insert(pixels.end(), 2, (i / 16) << 19 | (i % 16) << 4);
    uint32_t palette[256];
    std::vector<uint8_t> indices(pixels.size());
    ASSERT_EQ(
        kroQuantize_FD(pixels.data(), static_cast<uint32_t>(pixels.size()), 1, 0, palette, indices.data()),
        KRO_SUCCESS);
    EXPECT_EQ(indices[0], 0);
    // These colours have their low three bits clear, so the reduction to five bits loses nothing
    // and they must come back exactly.
    for (size_t i = 1; i < pixels.size(); ++i)
        EXPECT_EQ(palette[indices[i]], pixels[i]);
}

} // namespace
} // namespace zkvora::test
