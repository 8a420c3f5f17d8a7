// Images are streamed on to the DSP when the buffers are images of the image-services library.

#include "Kernel/Units/AcqTrans/CoprocessingServices.h"
#include "PlatformHost/Libraries.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "Simulator/Dsp.h"
#include "support/Eventually.h"
#include "support/KernelAcquisition.h"

#include <future>
#include <string_view>

namespace zkvora::test {
namespace {

struct HostImage {
    uint32_t size = 0;
    bool live = true;
    int invalidations = 0;
    CoprocessingServices::BufferCallback callback = nullptr;
    void* context = nullptr;

    /// What a program on the DSP would be given for this image.
    std::vector<uint8_t> DspCopy() const
    {
        void* buffer = nullptr;
        if (callback)
            callback(context, &buffer);
        return sim::dsp::Read(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer)));
    }
};

// The image-services library's coprocessing functions. A buffer's handle and pointer are its DSP address.
namespace Library {

std::string_view missingFunction;
size_t dspCapacity = SIZE_MAX;

int32_t IsImage(HostImage* image)
{
    return image->live;
}

int32_t Create(HostImage* image, void** buffer, void** pointer, uint32_t* dspAddress)
{
    if (sim::dsp::AllocatedBlocks() >= dspCapacity)
        return KRO_ERR_OUT_OF_MEMORY;
    *dspAddress = sim::dsp::Allocate(image->size);
    *buffer = *pointer = reinterpret_cast<void*>(uintptr_t{*dspAddress});
    return 0;
}

int32_t Delete(void* buffer)
{
    sim::dsp::Free(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer)));
    return 0;
}

int32_t Set(CoprocessingServices::BufferCallback callback, void* context, HostImage* image)
{
    image->callback = callback;
    image->context = context;
    return 0;
}

int32_t Clear(HostImage* image)
{
    return Set(nullptr, nullptr, image);
}

int32_t Invalidate(HostImage* image)
{
    ++image->invalidations;
    return 0;
}

void* Find(const char* name)
{
    const std::pair<std::string_view, void*> functions[] = {
        {"IsImage", reinterpret_cast<void*>(IsImage)},
        {"Gen_CreateExternalCoprocessingBuffer", reinterpret_cast<void*>(Create)},
        {"Gen_DeleteExternalCoprocessingBuffer", reinterpret_cast<void*>(Delete)},
        {"Gen_SetExternalCoprocessingBuffer", reinterpret_cast<void*>(Set)},
        {"Gen_ClearExternalCoprocessingBuffer", reinterpret_cast<void*>(Clear)},
        {"Gen_InvalidateImage", reinterpret_cast<void*>(Invalidate)},
    };
    for (const auto& [known, function] : functions) {
        if (known == name && known != missingFunction)
            return function;
    }
    return nullptr;
}

} // namespace Library

class Streaming : public KernelAcquisition {
protected:
    // Not a divisor of the image size, so that blocks straddle images.
    static constexpr uint32_t kBlockSize = 300;
    static constexpr uint32_t kByteCount =
        Registers::ThirdGenFPGA::MorvaleDMA::DMATotalTransferCountLower::Offset;

    void SetUp() override
    {
        Library::missingFunction = {};
        Library::dspCapacity = SIZE_MAX;
        host::AnnounceLibrary("zkmrwsvc", Library::Find);
        UseDsp({.enableImageStreaming = 1, .streamBlockSize = kBlockSize});
    }

    void TearDown() override
    {
        KernelAcquisition::TearDown();
        EXPECT_EQ(sim::dsp::StrayWrites(), 0u);
        EXPECT_EQ(sim::dsp::AllocatedBlocks(), 0u);
        sim::dsp::Configure({});
        host::WithdrawLibrary("zkmrwsvc");
    }

    void UseDsp(const sim::dsp::Settings& settings)
    {
        Restart([&] { sim::dsp::Configure(settings); });
        TakeCamera();
    }

    void LimitDspTo(uint32_t count)
    {
        UseDsp({.enableImageStreaming = 1, .streamBlockSize = kBlockSize, .numStreamImages = count});
    }

    void PrepareImages(const AcquisitionPlan& plan)
    {
        Prepare(plan);
        images.assign(records.buffers.size(), {.size = records.image.bufferSize});
        for (size_t i = 0; i < images.size(); ++i)
            records.elements.Elements()[i].image = reinterpret_cast<uintptr_t>(&images[i]);
    }

    void StartWithImages(const AcquisitionPlan& plan)
    {
        PrepareImages(plan);
        Configure();
        Start();
    }

    void ExpectOnDsp(uint32_t number)
    {
        const Extraction got = Extract(number);
        ASSERT_EQ(got.status, KRO_SUCCESS) << number;
        EXPECT_EQ(images[got.index].DspCopy(), records.Ramp(number)) << number;
        EXPECT_EQ(Release(), KRO_SUCCESS);
        EXPECT_EQ(images[got.index].callback, nullptr);
    }

    /// Lets the first frame arrive while the engine's byte count shows only its first block.
    void StreamOneBlock()
    {
        sim::Camera().HoldBits(kByteCount, UINT32_MAX, kBlockSize);
        sim::Camera().Step();
        EXPECT_EQ(LastTransferred(), BufferNumber::None());
    }

    /// Streams the first image, then lets more frames come while the engine's byte count shows none of them.
    /// Returns the size of an image.
    uint32_t FallBehindBy(uint32_t frames)
    {
        const uint32_t imageSize = sim::Camera().Peek(Registers::ThirdGenFPGA::MorvaleDMA::DMASize::Offset);
        sim::Camera().Step();
        sim::Camera().HoldBits(kByteCount, UINT32_MAX, imageSize);
        sim::Camera().Step(frames);
        EXPECT_EQ(LastTransferred(), BufferNumber(0));
        return imageSize;
    }

    std::vector<HostImage> images;
};

TEST_F(Streaming, ExtractedImageIsHandedItsCopyOnTheDsp)
{
    StartWithImages({.slots = 3, .loop = false, .rowBytes = 72});
    EXPECT_EQ(sim::dsp::AllocatedBlocks(), 3u);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_FALSE(FetchEvents().acqUnit[0].primaryEngineStopped);
        sim::Camera().Step();
        EXPECT_EQ(LastTransferred(), BufferNumber(n));
        ExpectOnDsp(n);
    }
    EXPECT_TRUE(FetchEvents().acqUnit[0].primaryEngineStopped);
    Stop();
    EXPECT_FALSE(WasReset());

    Start();
    sim::Camera().Step();
    ExpectOnDsp(0);
    Stop();
}

// A unit that the DSP still knew after it went would be called back, freed, by the next abort.
TEST_F(Streaming, AUnitThatGoesIsToldOfNoLaterAbort)
{
    EXPECT_EQ(sim::dsp::AbortListeners(), 1u);
    sim::Camera().Remove();
    EXPECT_EQ(sim::dsp::AbortListeners(), 0u);
    sim::dsp::Abort();
    sim::Camera().Insert();
    UseDsp({.enableImageStreaming = 1, .streamBlockSize = kBlockSize});
    EXPECT_EQ(sim::dsp::AbortListeners(), 1u);
}

TEST_F(Streaming, ExtractionWaitsForTheImageThatIsBeingStreamed)
{
    StartWithImages({.slots = 3, .spare = true});
    StreamOneBlock();
    auto extraction = std::async(std::launch::async, [&] { ExpectOnDsp(0); });

    // The slot's release shows that the exchange is over, so the rest has to come from the spare's place.
    using Registers::ThirdGenFPGA::TransferControl;
    ASSERT_TRUE(Eventually([] { return sim::Camera().WritesTo(TransferControl::Offset).size() == 2; }));
    sim::Camera().HoldBits(kByteCount, 0, 0);
    sim::Camera().Step();
}

TEST_F(Streaming, ImageThatNeverCompletesTimesOutAndAnAbortStartsItAgain)
{
    PrepareImages({.slots = 3});
    records.acquisition.frameWaitMsec = 500;
    Configure();
    Start();
    StreamOneBlock();
    EXPECT_EQ(Extract(0).status, KRO_ERR_BUFFER_NOT_AVAILABLE);

    // The engine comes round to the stream's slot and stands there, so it brings no more interrupts.
    sim::dsp::Abort([] {
        sim::Camera().HoldBits(kByteCount, 0, 0);
        sim::Camera().Step(4);
    });
    sim::Camera().WaitUntilIdle();
    EXPECT_EQ(LastTransferred(), BufferNumber(2));
    ExpectOnDsp(0);
    ExpectOnDsp(2);
}

TEST_F(Streaming, NeedsTheSettingsADspAndImagesThroughout)
{
    const sim::dsp::Settings on = {.enableImageStreaming = 1, .streamBlockSize = kBlockSize};
    const std::pair<sim::dsp::Settings, std::function<void()>> cases[] = {
        {{}, [] {}},
        {{.enableImageStreaming = 1, .streamBlockSize = 0}, [] {}},
        {{.enableImageStreaming = 1, .streamBlockSize = kBlockSize, .deviceCount = 0}, [] {}},
        {on, [&] { records.image.disableDspPrefetching = true; }},
        {on, [&] { records.elements.Elements()[2].image = 0; }},
        {on, [&] { images[1].live = false; }},
    };
    for (const auto& [settings, change] : cases) {
        UseDsp(settings);
        PrepareImages({});
        change();
        Configure();
        Start();
        sim::Camera().Step();

        EXPECT_EQ(sim::dsp::AllocatedBlocks(), 0u);
        EXPECT_EQ(Extract(0).status, KRO_SUCCESS);
        EXPECT_EQ(images[0].invalidations, 1);
        Stop();
        Unconfigure();
    }
}

TEST_F(Streaming, PausesAtAHeldCopyAndResumesAtItsRelease)
{
    LimitDspTo(2);
    StartWithImages({.slots = 5});
    sim::Camera().Step();
    ASSERT_EQ(Extract(0).status, KRO_SUCCESS);

    sim::Camera().Step(3);
    EXPECT_EQ(LastTransferred(), BufferNumber(1));
    EXPECT_EQ(images[0].DspCopy(), records.Ramp(0));

    Release();
    sim::Camera().WaitUntilIdle();
    EXPECT_EQ(LastTransferred(), BufferNumber(3));
    ExpectOnDsp(2);
    ExpectOnDsp(3);

    // The DSP has room for two, so this one is only in the host's memory by now.
    EXPECT_EQ(Extract(1).status, KRO_SUCCESS);
    EXPECT_EQ(images[1].invalidations, 1);
    Stop();
}

TEST_F(Streaming, SpareBufferLetsTheStreamPassAHeldCopy)
{
    StartWithImages({.slots = 2, .spare = true});
    sim::Camera().Step(2);
    const Extraction held = Extract(1);
    ASSERT_EQ(held.status, KRO_SUCCESS);
    EXPECT_EQ(Extract(0).status, KRO_ERR_BUFFER_NOT_RELEASED);

    sim::Camera().Step(7);
    EXPECT_EQ(LastTransferred(), BufferNumber(8));
    EXPECT_TRUE(HoldsRamp(held.index, 1));
    EXPECT_EQ(images[held.index].DspCopy(), records.Ramp(1));
    Release();
    ExpectOnDsp(8);
    Stop();
}

// Nothing overwrites a stopped ring, so no exchange is needed; the image is still handed its copy or marked.
TEST_F(Streaming, StoppedRingWithASpareStillAttachesOrInvalidates)
{
    for (const bool streams : {true, false}) {
        UseDsp({.enableImageStreaming = streams, .streamBlockSize = kBlockSize});
        StartWithImages({.slots = 3, .spare = true});
        sim::Camera().Step(2);
        Stop();
        const Extraction got = Extract(1);
        ASSERT_EQ(got.status, KRO_SUCCESS) << streams;
        EXPECT_EQ(images[got.index].callback != nullptr, streams);
        EXPECT_EQ(images[got.index].invalidations, streams ? 0 : 1);
        if (streams) {
            EXPECT_EQ(images[got.index].DspCopy(), records.Ramp(1));
        }
        EXPECT_EQ(Release(), KRO_SUCCESS);
        EXPECT_EQ(images[got.index].callback, nullptr);
        Unconfigure();
    }
}

TEST_F(Streaming, OnlyCopyIsNotOverwrittenEvenWithASpare)
{
    LimitDspTo(1);
    StartWithImages({.slots = 2, .spare = true});
    sim::Camera().Step();
    ASSERT_EQ(Extract(0).status, KRO_SUCCESS);
    sim::Camera().Step();
    EXPECT_EQ(images[0].DspCopy(), records.Ramp(0));

    Release();
    sim::Camera().WaitUntilIdle();
    ExpectOnDsp(1);
    Stop();
}

TEST_F(Streaming, AbortSuspendsTheStreamWhichThenSkipsWhatWasOverwritten)
{
    StartWithImages({.slots = 3});
    sim::Camera().Step();
    ASSERT_EQ(Extract(0).status, KRO_SUCCESS);

    const auto meanwhile = [&] {
        EXPECT_TRUE(images[0].DspCopy().empty());
        Release();
        EXPECT_EQ(images[0].callback, nullptr);
        sim::Camera().Step(6);
        EXPECT_EQ(LastTransferred(), BufferNumber(0));
    };
    // The aborting thread holds the operation lock, under which no kernel call may be made.
    sim::dsp::Abort([&] { std::thread(meanwhile).join(); });
    EXPECT_EQ(sim::dsp::AllocatedBlocks(), 3u);

    sim::Camera().Step();
    EXPECT_EQ(LastTransferred(), BufferNumber(7));
    ExpectOnDsp(6);
    ExpectOnDsp(7);
    Stop();
}

// The engine's count is held back so that the stream lags, and then shows the next frame's first block.
TEST_F(Streaming, SkipsWhatTheEngineHasBegunToOverwriteAndGuardsTheSlotItCopiesNext)
{
    using Registers::ThirdGenFPGA::WrapAroundLock;
    StartWithImages({.slots = 3});
    const uint32_t imageSize = FallBehindBy(4);

    // Frame 5 goes to the slot of image 2, so images 1 and 2 are lost, and 3 is the oldest one intact.
    sim::Camera().HoldBits(kByteCount, UINT32_MAX, 5 * imageSize + kBlockSize);
    sim::Camera().Step();
    EXPECT_EQ(LastTransferred(), BufferNumber(4));
    EXPECT_EQ(sim::Camera().Peek(WrapAroundLock::Offset), WrapAroundLock::HoldSlot | 2);
    ExpectOnDsp(3);
    ExpectOnDsp(4);

    sim::Camera().HoldBits(kByteCount, 0, 0);
    sim::Camera().Step(2);
    EXPECT_EQ(LastTransferred(), BufferNumber(7));
    EXPECT_EQ(Kernel::GetAcquisitionStopCount(device, 0, status), 0u)
        << "the engine was kept off a free slot";
    for (const uint32_t number : {5, 6, 7})
        ExpectOnDsp(number);
    Stop();
}

// The DSP takes whole words, so half a word that has arrived waits for the rest.
TEST_F(Streaming, CopiesOnlyTheWholeWordsThatHaveArrived)
{
    StartWithImages({.slots = 3});
    sim::Camera().HoldBits(kByteCount, UINT32_MAX, kBlockSize + 2);
    sim::Camera().Step();
    EXPECT_EQ(LastTransferred(), BufferNumber::None());

    sim::Camera().HoldBits(kByteCount, 0, 0);
    sim::Camera().Step();
    EXPECT_EQ(LastTransferred(), BufferNumber(1));
    ExpectOnDsp(0);
    ExpectOnDsp(1);
    Stop();
}

// The engine has just begun to write into the slot of the next image to stream: that image is lost, and the
// DSP is sent none of it.
TEST_F(Streaming, SkipsAnImageWhoseSlotTheEngineHasJustBegunToWrite)
{
    StartWithImages({.slots = 3});
    const uint32_t imageSize = FallBehindBy(3);

    const uint64_t before = sim::dsp::BytesWritten();
    sim::Camera().HoldBits(kByteCount, UINT32_MAX, 4 * imageSize + kBlockSize);
    sim::Camera().Step();
    EXPECT_EQ(sim::dsp::BytesWritten() - before, 2 * imageSize + kBlockSize);
    EXPECT_EQ(LastTransferred(), BufferNumber(3));
    ExpectOnDsp(2);
    ExpectOnDsp(3);
    sim::Camera().HoldBits(kByteCount, 0, 0);
    Stop();
}

TEST_F(Streaming, StaysSuspendedWhenAnAbortLeavesNoRoom)
{
    StartWithImages({});
    Library::dspCapacity = 2;
    sim::dsp::Abort();
    sim::Camera().Step();
    EXPECT_EQ(LastTransferred(), BufferNumber::None());

    Library::dspCapacity = 3;
    sim::dsp::Abort();
    sim::Camera().Step();
    ExpectOnDsp(0);
    Stop();
}

TEST_F(Streaming, AbortsAndExtractionsRaceUnpacedFrames)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    for (const bool spare : {false, true}) {
        StartWithImages({.slots = 3, .spare = spare});
        for (int round = 0; round < 100; ++round) {
            const BufferNumber before = LastTransferred();
            ASSERT_TRUE(Eventually([&] { return LastTransferred() != before; }));
            const Extraction got = Extract(BufferNumber::Latest());
            ASSERT_EQ(got.status, KRO_SUCCESS);
            if (images[got.index].callback) {
                ASSERT_EQ(images[got.index].DspCopy(), records.Ramp(got.number.Value()));
            }
            Release();
            if (round % 10 == 5)
                sim::dsp::Abort();
        }
        Stop();
        Unconfigure();
    }
}

TEST_F(Streaming, LibraryFailuresDoNotStallTheRing)
{
    StartWithImages({.slots = 2});
    sim::Camera().Step();
    Library::missingFunction = "Gen_SetExternalCoprocessingBuffer";
    EXPECT_EQ(Extract(0).status, KRO_ERR_SERVICE_UNAVAILABLE);
    sim::Camera().Step(2);

    Library::missingFunction = "Gen_ClearExternalCoprocessingBuffer";
    EXPECT_EQ(Extract(2).status, KRO_SUCCESS);
    EXPECT_EQ(Release(), KRO_ERR_SERVICE_UNAVAILABLE);
    sim::Camera().Step(2);
    EXPECT_EQ(LastTransferred(), BufferNumber(4));
    Stop();
}

TEST_F(Streaming, FailedSetUpLeavesNothingOnTheDsp)
{
    Library::dspCapacity = 2;
    PrepareImages({.slots = 3});
    Configure();
    EXPECT_EQ(std::exchange(status, 0), KRO_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(sim::dsp::AllocatedBlocks(), 0u);
}

TEST_F(Streaming, EndsEvenWithoutTheOperationLock)
{
    PrepareImages({});
    Configure();
    sim::dsp::RefuseOperationLock(true);
    Unconfigure();
    sim::dsp::RefuseOperationLock(false);
    EXPECT_TRUE(IsError(std::exchange(status, 0)));

    sim::dsp::Abort();
    Start({});
    sim::Camera().Step();
    EXPECT_EQ(LastTransferred(), BufferNumber(0));
    Stop();
}

} // namespace
} // namespace zkvora::test
