/*
 * Provides the image value and the fixture with which the tests act as a host program. The fixture
 * opens an interface and session through the environment's own open, and StartRing fills a list
 * with images that `buffers` keeps alive. A ProgramImage can also receive an image from a call,
 * and its ramp checks tell which frame it shows. TearDown stops the module and then verifies that
 * nothing is left over.
 */
#pragma once

#include "Shared/Status.h"
#include "Simulator/HostRuntime.h"
#include "Simulator/ImageServices.h"
#include "support/Eventually.h"
#include "support/OpenCamera.h"

#include <zkvora/host.h>

#include <deque>

namespace zkvora::test {

/// An image value of the graphical environment. One made without a name only receives other images.
struct ProgramImage : KroHostImage {
    ProgramImage() : KroHostImage{} {}
    explicit ProgramImage(std::string_view text, uint32_t border = 0)
        : KroHostImage{sim::runtime::NewString(text), sim::services::CreateImage(text, border)}, own(image)
    {}
    // A copy would dispose of the same name and image a second time.
    ProgramImage(const ProgramImage&) = delete;
    ~ProgramImage()
    {
        // The name is disposed of even if a call wrote it here, but the image only if this value
        // created it.
        zkmrwsvc::FD_DisposeString(name);
        sim::services::DisposeImage(own);
    }

    const zkmrwsvc::MerrowImage& Fields() const { return *static_cast<zkmrwsvc::MerrowImage*>(image); }
    sim::services::ImageState State() const { return sim::services::Inspect(image); }
    uint8_t* Pixels() const
    {
        void* pixels = nullptr;
        EXPECT_EQ(zkmrwsvc::GetImagePixel(image, 0, 0, &pixels), KRO_SUCCESS);
        return static_cast<uint8_t*>(pixels);
    }

    /// Whether rows laid out like this image's show buffer `number` from (left, top) on.
    bool IsRamp(const uint8_t* pixels, uint32_t number, uint32_t left = 0, uint32_t top = 0) const
    {
        for (uint32_t y = 0; y < Fields().height; ++y) {
            for (uint32_t x = 0; x < Fields().width; ++x) {
                // Rows start lineWidth apart, not width. With left 9 and top 3, the first pixel is
                // compared with the ramp at (9, 3). One byte per pixel is assumed.
                if (pixels[y * Fields().lineWidth + x] != sim::RampPixel(left + x, top + y, number))
                    return false;
            }
        }
        return true;
    }
    bool ShowsRamp(uint32_t number, uint32_t left = 0, uint32_t top = 0) const
    {
        return IsRamp(Pixels(), number, left, top);
    }

    // The image created here, or null for a value that only receives. Calls may point `image`
    // elsewhere, so it cannot tell what to dispose of.
    void* own = nullptr;
};

/// A program of the graphical environment with a stepped camera open. It must leave no mark, handle or
/// clean-up behind.
class HostProgram : public OpenCamera {
protected:
    static constexpr uint32_t kWidth = 72;
    static constexpr uint32_t kHeight = 20;

    HostProgram() { options.pacing = sim::Pacing::Stepped; }

    void SetUp() override
    {
        // The module is started without a camera being opened, so that OpenForHost makes the open.
        ASSERT_NO_FATAL_FAILURE(RunningModule::SetUp());
        OpenForHost();
    }

    void TearDown() override
    {
        // The module stops first, then the images go, and what remains is counted before Reset.
        StopModule();
        buffers.clear();
        EXPECT_EQ(sim::services::OutstandingMarks(), 0u);
        EXPECT_EQ(sim::runtime::LiveHandles(), 0u);
        EXPECT_EQ(sim::runtime::RegisteredCleanups(tCleanupMode::WhenProgramStops), 0u);
        EXPECT_EQ(sim::runtime::RegisteredCleanups(tCleanupMode::WhenCallIsAborted), 0u);
        sim::services::Hide({});
        sim::runtime::Reset();
    }

    void OpenForHost()
    {
        ASSERT_EQ(kroInterfaceOpen_FD("kro0", &interfaceId), KRO_SUCCESS);
        ASSERT_EQ(kroSessionOpen(interfaceId, &session), KRO_SUCCESS);
        ASSERT_EQ(kroSessionConfigureROI(session, 0, 0, kHeight, kWidth), KRO_SUCCESS);
        // A minute, since a stepped camera sends nothing until the test asks and a short limit
        // could expire first.
        ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_FRAMEWAIT_MSEC, 60000u), KRO_SUCCESS);
    }

    /// Starts a ring over new images, which `buffers` holds.
    void StartRing(uint32_t count = 4, uint32_t border = 3)
    {
        ASSERT_EQ(kroCreateBufList_FD(session, count, &list), KRO_SUCCESS);
        buffers.clear();
        for (uint32_t i = 0; i < count; ++i) {
            ProgramImage& image = buffers.emplace_back("buffer " + std::to_string(i), border);
            ASSERT_EQ(kroConfigureBuffer_FD(session, i, &image, KRO_CHANNEL_UNCHANGED, 0), KRO_SUCCESS);
            // With four elements, 0 to 2 go on to the next and 3 loops back to the start.
            const uint32_t command = i + 1 < count ? KRO_COMMAND_NEXT : KRO_COMMAND_LOOP;
            ASSERT_EQ(kroSetBufferElement(list, i, KRO_ITEM_COMMAND, command), KRO_SUCCESS);
        }
        ASSERT_EQ(kroSessionConfigure(session, list), KRO_SUCCESS);
        ASSERT_EQ(kroSessionStartAcquisition(session), KRO_SUCCESS);
    }

    KroBufferListId list = 0;
    // A deque, so that adding an image leaves the addresses of the earlier ones valid.
    std::deque<ProgramImage> buffers;
};

} // namespace zkvora::test
