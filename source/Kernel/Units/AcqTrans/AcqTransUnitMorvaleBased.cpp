/*
 * Runs a ring of image buffers through a DMA engine that is started anew for each image.
 * ConfigureBoard() builds the ring, ConfigureAcquisition() loads slot 0, and Run() starts the
 * engine. At each completion HandleDMADone() records status and count and starts the next slot,
 * then ServiceDMADone() reports the image, or leaves that to the stream if one is set up.
 * Extraction locks a slot through the base class and, if the ring has a spare buffer, swaps it in
 * so that the slot is free again at once. The ring, the slot index and the status words are shared
 * with the interrupt passes.
 */
#include "Kernel/Units/AcqTrans/AcqTransUnitMorvaleBased.h"

#include "Kernel/Chips/Polling.h"
#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Devices/VORADevice.h"
#include "Kernel/Units/AcqTrans/CoprocessingServices.h"
#include "Kernel/Units/Interrupt/InterruptMask.h"
#include "Kernel/Units/Interrupt/InterruptUnitMorvaleBased.h"
#include "Platform/BoardSupport.h"
#include "Shared/Allocation.h"
#include "Shared/Eeprom.h"
#include "Shared/MemBlock.h"
#include "Shared/Records/AcquisitionData.h"
#include "Shared/Records/ImageSpec.h"
#include "Shared/TransferCount.h"

namespace zkvora {

using namespace Registers::ThirdGenFPGA::MorvaleDMA;

namespace {

constexpr uint32_t kEngineStopTimeoutMs = 1000;

// The first-level pass writes the words while a deferred pass may be reading them.
using PioWord = std::atomic_ref<uint32_t>;

// Without the library's test for it, any handle is taken for an image.
bool IsHostImage(void* image)
{
    return image && CoprocessingServices::IsImage.CallOr(1, image) != 0;
}

} // namespace

AcqTransUnitMorvaleBased::AcqTransUnitMorvaleBased(VORADevice* device, Status& status)
    : AcqTransUnitThirdGen(device, 0, status), ledBlink_(ReadBootRom32(BootRomOffset::ReducedModel) != 1),
      stream_(device->GetChip<ThirdGenFPGA>(), ring_, GetLock(), status)
{}

AcqTransUnitMorvaleBased::~AcqTransUnitMorvaleBased()
{
    Status ignored = 0;
    stream_.TearDown(ignored);
}

InterruptUnitMorvaleBased& AcqTransUnitMorvaleBased::Interrupts() const
{
    return *GetDevice().GetUnit<InterruptUnitMorvaleBased>();
}

uint32_t AcqTransUnitMorvaleBased::GetVHAHeight(uint32_t, Status& status) const
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
    return 0;
}

void AcqTransUnitMorvaleBased::ConfigureBoard(ImageSpec& image, AcquisitionData& acquisition,
                                              ConfigurationData& configuration, Status& status)
{
    // With an error already in the status, an earlier configuration stays as it is.
    if (IsError(status))
        return;
    // The interrupt passes must be done with an earlier configuration before its blocks are replaced.
    UnconfigureBoard(status);
    // The base comes before the ring, because InstallRing() takes its status words from the block
    // that the base allocates.
    AcqTransUnitThirdGen::ConfigureBoard(image, acquisition, configuration, status);
    if (IsError(status))
        return;

    // The engine skips this many bytes after each line: rows of 1024 bytes that carry 1000 bytes
    // of pixels give 24.
    Fpga().WriteQuietly(InterLineSize::Offset, acquisition.rowBytes - acquisition.tapGeometry.LineBytes());
    if (image.activeCount != 0)
        CatchOutOfMemory(status, [&] { ConfigureRing(image, acquisition, status); });
    if (IsError(status))
        UnconfigureBoard(status);
}

void AcqTransUnitMorvaleBased::ConfigureRing(const ImageSpec& image, const AcquisitionData& acquisition,
                                             Status& status)
{
    // The image size counts whole rows, padding included: 480 lines of 1024 bytes make 491520
    // bytes.
    const DmaRing::Shape shape = {.slots = image.activeCount,
                                  .imageSize = acquisition.tapGeometry.LineCount() * acquisition.rowBytes,
                                  .continuous = image.loop,
                                  .hasSpare = image.skipOnExtract};
    std::vector<DmaRing::DMABufferRecord> buffers = ListBuffers(image);
    if (buffers.size() < shape.slots || buffers.size() < shape.BufferCount())
        return SetError(status, KRO_ERR_NO_BUFFERS_LOCKED);
    if (shape.imageSize == 0)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);

    // Images are recorded up to the first buffer that has none.
    bool allImages = true;
    // One buffer without an image also clears those after it: image, none, image leaves only the
    // first. Streaming is then ruled out for the whole ring.
    for (DmaRing::DMABufferRecord& buffer : buffers) {
        allImages = allImages && IsHostImage(buffer.image);
        if (!allImages)
            buffer.image = nullptr;
    }

    // The stream was constructed on ring_, so the ring has to be in place before the stream is set
    // up.
    InstallRing({shape, std::move(buffers)});
    if (allImages && stream_.IsPossible() && !image.disableDspPrefetching)
        stream_.SetUp(status);
}

std::vector<DmaRing::DMABufferRecord> AcqTransUnitMorvaleBased::ListBuffers(const ImageSpec& image) const
{
    std::vector<DmaRing::DMABufferRecord> buffers;
    for (const BufferData& element : ElementsOf<BufferData>(image.bufferElements)) {
        // The base pins active elements in this same order, so the number listed so far is also
        // the buffer's place among the pinned ones.
        const auto index = static_cast<uint32_t>(buffers.size());
        if (element.active && index < GetLockedBufferCount())
            buffers.push_back(
                {GetLockedBufferBusAddress(index), reinterpret_cast<void*>(element.image), index, {}});
    }
    return buffers;
}

void AcqTransUnitMorvaleBased::InstallRing(DmaRing ring)
{
    // Both interrupt passes are kept out, so neither can pair the new ring with the old index or
    // status words. The old ring leaves in the parameter and is destroyed after the mask and the
    // lock have been given up.
    SyncLock lock(GetLock());
    InterruptMask mask(GetDevice().GetBus());
    std::swap(ring_, ring);
    dmaIndex_ = 0;
    // The null pointer is what tells both completion handlers that there is no ring.
    pioWords_ = ring_.GetShape().slots != 0 ? GetPioWords() : nullptr;
    if (pioWords_)
        std::fill_n(pioWords_, 2, 0);
}

void AcqTransUnitMorvaleBased::UnconfigureBoard(Status& status)
{
    // The order matters. The stream works on the ring, so it goes first. The empty ring then sets
    // pioWords_ to null, and only after that may the base free the block it pointed into, since a
    // late completion would otherwise write to freed memory.
    stream_.TearDown(status);
    InstallRing({});
    AcqTransUnitThirdGen::UnconfigureBoard(status);
}

void AcqTransUnitMorvaleBased::ConfigureAcquisition(Status& status)
{
    if (!RequireBuffers(status))
        return;
    AcqTransUnitThirdGen::ConfigureAcquisition(status);
    stream_.Rewind();

    SyncLock lock(GetLock());
    InterruptMask mask(GetDevice().GetBus());
    // The base has just set the transfer count back to zero, so numbering starts over and what the
    // ring remembers about earlier images no longer applies.
    ring_.ForgetImages();
    stopped_ = false;
    dmaIndex_ = 0;
    lastOfSequence_ = false;
    // Slot 0 is only loaded here. The start is left to Run().
    ProgramDMA(0, false);
    Fpga().WriteQuietly(DMAControl::Offset, DMAControl::RestartCount);
}

// Runs either in the first-level pass or with that pass masked, so that two callers cannot mix
// their register writes. The start comes last, when address and size are complete. Bus addresses
// are kept in 32 bits, hence the zero upper half.
void AcqTransUnitMorvaleBased::ProgramDMA(uint32_t slot, bool start)
{
    Fpga().WriteQuietly(DMAAddressLSB::Offset, ring_.InSlot(slot).busAddress);
    Fpga().WriteQuietly(DMAAddressMSB::Offset, 0);
    Fpga().WriteQuietly(DMASize::Offset, ring_.GetShape().imageSize);
    if (start)
        Fpga().WriteQuietly(DMAControl::Offset, DMAControl::Start);
}

void AcqTransUnitMorvaleBased::Run(Status& status)
{
    if (!RequireBuffers(status))
        return;
    AcqTransUnitThirdGen::Run(status);
    if (IsError(status))
        return;

    // None of these can fail, so there is nothing to undo.
    if (stream_.IsSetUp())
        Interrupts().EnableNByteInterrupt(stream_.GetBlockSize(), status);
    Interrupts().EnableDMADoneInterrupt(status);
    Interrupts().EnableLightingShortCircuit(0, status);
    // The engine is started last, so its first completion finds the interrupts enabled and the
    // stream running.
    stopped_ = false;
    stream_.Start();
    Fpga().WriteQuietly(DMAControl::Offset, DMAControl::Start);
}

void AcqTransUnitMorvaleBased::Stop(Status& status)
{
    stopped_ = true;
    stream_.Halt();
    {
        // A completion that was handled between these writes would start the engine again.
        InterruptMask mask(GetDevice().GetBus());
        Fpga().WriteQuietly(DMAControl::Offset, DMAControl::Stop);
        Interrupts().DisableLightingShortCircuit(0, status);
        Interrupts().DisableDMADoneInterrupt(status);
    }
    // The wait is outside the mask because it can take up to a second, far too long to hold off
    // interrupts.
    PollUntil(kEngineStopTimeoutMs,
              [this] { return (Fpga().ReadQuietly(DMAControl::Offset) & DMAControl::Busy) == 0; });

    if (stream_.IsSetUp()) {
        Interrupts().DisableNByteInterrupt(status);
        stream_.ReleaseEngine();
    }
    AcqTransUnitThirdGen::Stop(status);
}

void AcqTransUnitMorvaleBased::HandleDMADone()
{
    if (!pioWords_)
        return;
    const DmaRing::Shape& shape = ring_.GetShape();
    // With 4 slots, slot 3 is followed by slot 0. In a ring that is not continuous, that return to
    // 0 marks the end of the sequence.
    const uint32_t next = (dmaIndex_ + 1) % shape.slots;
    lastOfSequence_ = !shape.continuous && next == 0;

    // The two registers are a queue: the frame's status comes first, then the count of frames.
    const uint32_t frameStatus = Fpga().ReadQuietly(PIOLower::Offset);
    PioWord(pioWords_[0]).store(frameStatus);
    PioWord(pioWords_[1]).store(Fpga().ReadQuietly(PIOUpper::Offset));
    const uint32_t countLow = Fpga().ReadQuietly(PIOLower::Offset);
    TransferCount::Publish(GetCountBlock(), countLow, Fpga().ReadQuietly(PIOUpper::Offset));

    // The engine gets a new start only after a frame with a zero status. After any other status,
    // or at the end of a sequence, it stays idle.
    if (!lastOfSequence_ && frameStatus == 0)
        ProgramDMA(next, true);
    dmaIndex_ = next;
}

void AcqTransUnitMorvaleBased::ServiceDMADone(UserModeInterrupt& events)
{
    SyncLock lock(GetLock());
    if (!pioWords_)
        return;
    if (PioWord(pioWords_[0]).load() & PIOLower::StatusOverflow)
        events.SetAcquisitionError(GetAcqUnitNumber(), AcquisitionError::FifoOverflow);
    // With a stream, the image is reported through ServiceTransfer() once the stream has dealt
    // with it. Without one, the completed DMA is enough.
    if (stream_.IsSetUp())
        ServiceTransfer(events);
    else
        ReportImage(events, lastOfSequence_);
}

void AcqTransUnitMorvaleBased::ServiceTransfer(UserModeInterrupt& events)
{
    stream_.ServiceTransfer([this, &events] {
        const DmaRing::Shape& shape = ring_.GetShape();
        // The end is judged by the stream's own count, because lastOfSequence_ follows the DMA
        // engine, which may be ahead. With 4 slots in a single pass, the report that finds the
        // count at 4 is the last.
        ReportImage(events, !shape.continuous && stream_.GetTransferredCount() == shape.slots);
    });
}

void AcqTransUnitMorvaleBased::ReportImage(UserModeInterrupt& events, bool lastOfSequence)
{
    if (ledBlink_)
        sysLEDBlinkTrigger();

    Status ignored = 0;
    const uint32_t unit = GetAcqUnitNumber();
    // The base answers this call through the virtual GetLastTransferredBufferNum(), so with a
    // stream the acquired number follows the stream's count as well.
    events.SetAcquiredBuffer(unit, GetLastAcquiredBufferNum(ignored));
    events.SetTransferredBuffer(unit, GetLastTransferredBufferNum(ignored));
    if (lastOfSequence) {
        events.SetAcquisitionEngineStopped(unit, false);
        events.SetTransferEngineStopped(unit, true);
    }
}

// A streamed image counts as transferred only when the DSP has it too.
uint64_t AcqTransUnitMorvaleBased::CountTransferredImages() const
{
    return stream_.IsSetUp() ? stream_.GetTransferredCount() : GetTransferCount();
}

BufferNumber AcqTransUnitMorvaleBased::GetLastTransferredBufferNum(Status&) const
{
    return BufferNumber::LastOf(CountTransferredImages());
}

uint32_t AcqTransUnitMorvaleBased::GetLastTransferredActiveBufferIndex(Status& status) const
{
    if (GetBufferCount() == 0)
        return AcqTransUnitThirdGen::GetLastTransferredActiveBufferIndex(status);
    // Images count from 0, so after 5 transfers the last one is image 4. The ring is asked who
    // holds it, because exchanges with the spare break the fixed relation between image number and
    // buffer.
    return ring_.HolderOf(CountTransferredImages() - 1).bufferIndex;
}

void AcqTransUnitMorvaleBased::ExtractBuffer(BufferNumber request, BufferNumber& actualNumber,
                                             uint32_t& index, OverwriteMode mode, Status& status)
{
    // With a spare the hardware's lock is long gone, and another exchange would put the caller's image back
    // into the ring before the stream could refuse.
    if (stream_.HasExtracted())
        SetError(status, KRO_ERR_BUFFER_NOT_RELEASED);
    void* image = nullptr;
    // An error set above makes TakeImage() take nothing, so there is nothing to give back on this
    // return.
    if (!TakeImage(request, actualNumber, index, mode, image, status))
        return;

    const bool streamed =
        !IsError(status) && stream_.IsSetUp() && stream_.Extract(actualNumber, GetFrameWaitMs(), status);
    if (!streamed && image)
        CoprocessingServices::InvalidateImage.Call(status, image);

    // The image was taken but could not be handed over, so the slot lock and any hold of the
    // stream are given back here. The caller does not have to release after a failure.
    if (IsError(status))
        ReleaseBuffer(actualNumber, status);
}

// Finds the buffer that holds the image and keeps the engine out of it. False when nothing was taken.
bool AcqTransUnitMorvaleBased::TakeImage(BufferNumber request, BufferNumber& actualNumber, uint32_t& index,
                                         OverwriteMode mode, void*& image, Status& status)
{
    const bool hasSpare = ring_.GetShape().hasSpare;
    // The shortcut needs a definite number. Symbolic requests such as the oldest image still go
    // through the hardware. It leaves extracted_ unset, so the later release sends no command for
    // a slot.
    if (stopped_ && hasSpare && !request.IsSymbolic()) {
        actualNumber = request;
        const DmaRing::DMABufferRecord* holder = FindStoppedImage(request, status);
        if (holder) {
            index = holder->bufferIndex;
            image = holder->image;
        }
        return holder != nullptr;
    }

    AcqTransUnitThirdGen::ExtractBuffer(request, actualNumber, index, mode, status);
    if (IsError(status))
        return false;
    // A failed exchange still returns true, because the slot is locked by now and ExtractBuffer()
    // has to release it.
    if (hasSpare)
        ExchangeWithSpare(actualNumber, index, status);
    // After an exchange the caller's buffer is the ring's spare, and the slot already holds a
    // different one.
    image = hasSpare ? ring_.Spare().image : ring_.InSlot(index).image;
    return true;
}

// Nothing overwrites a stopped ring, so it needs no lock; but only this side knows how the exchanges have
// shuffled its buffers.
const DmaRing::DMABufferRecord* AcqTransUnitMorvaleBased::FindStoppedImage(BufferNumber number,
                                                                           Status& status) const
{
    if (IsError(status))
        return nullptr;
    const uint64_t count = GetTransferCount();
    const DmaRing::DMABufferRecord* holder = ring_.FindIntact(number.Widen(count), count);
    if (!holder)
        SetError(status, KRO_ERR_BUFFER_OVERWRITTEN);
    return holder;
}

// Takes the buffer in slot `index` out of the ring, lets the engine have the slot back, and leaves the
// buffer's place among the locked buffers in `index`.
void AcqTransUnitMorvaleBased::ExchangeWithSpare(BufferNumber number, uint32_t& index, Status& status)
{
    const uint64_t image = number.Widen(GetTransferCount());
    // This return keeps the slot locked. The error makes ExtractBuffer() release it.
    if (ring_.WasDisplaced(image))
        return SetError(status, KRO_ERR_BUFFER_OVERWRITTEN);
    {
        // The first-level pass reads the slot's address without a lock, so exchange and
        // reprogramming must look like one step to it.
        SyncLock lock(GetLock());
        InterruptMask mask(GetDevice().GetBus());
        // An engine that waits at this slot has been given the address of the buffer that is leaving.
        if (ring_.ExchangeWithSpare(index, image) && index == dmaIndex_)
            ProgramDMA(index, false);
    }
    index = ring_.Spare().bufferIndex;
    // The slot is unlocked right away and extracted_ is cleared. A second extraction is therefore
    // stopped only by the stream's check in ExtractBuffer().
    ReleaseSlot(status);
}

void AcqTransUnitMorvaleBased::ReleaseStreamedImage(Status& status)
{
    if (stream_.IsSetUp())
        stream_.Release(status);
}

} // namespace zkvora
