/*
 * Follows the DMA engine's running byte total and copies what has arrived, chunk by chunk, into a
 * ring of DSP records. ServiceTransfer() drives this: it locks the DMA slot, finds a record,
 * streams a chunk and numbers the record once its image is complete. Extract() and Release() take
 * a record out of that cycle and give it back, and a stream that finds no free record pauses until
 * then. An abort of the DSP discards all records and, once they are created anew, the stream
 * continues with the image it had reached.
 */
#include "Kernel/Units/AcqTrans/ImageStream.h"

#include "Kernel/Chips/Chip.h"
#include "Kernel/Units/AcqTrans/CoprocessingServices.h"
#include "Kernel/Units/AcqTrans/DmaRing.h"
#include "Shared/Allocation.h"
#include "Shared/Registers/ThirdGenFPGA.h"

#include <algorithm>

namespace zkvora {

using namespace Registers::ThirdGenFPGA;
using State = StreamRecord::State;

ImageStream::ImageStream(const Chip* fpga, const DmaRing& ring, const ReentrantMutex& lock, Status& status)
    : fpga_(fpga), ring_(ring), lock_(lock), imageStreamedEvent_(status),
      dsp_(preAbortCallback_, postAbortCallback_, status)
{}

void ImageStream::SetUp(Status& status)
{
    StreamRing records;
    // For example, 8 slots and a spare give 9 records, but a limit of 6 in the settings gives 6.
    const uint32_t count = std::min(ring_.GetShape().BufferCount(), dsp_.GetMaxStreamImages());
    CatchOutOfMemory(status, [&] { records = StreamRing(count); });
    if (!IsError(status))
        MergeStatus(status, dsp_.AcquireOperationLock());
    if (IsError(status))
        return;

    // On failure the ring has already deleted what it created, and the operation lock is still
    // given back below.
    records.CreateCoprocessingBuffers(ring_.InSlot(0).image, status);
    if (!IsError(status)) {
        SyncLock lock(lock_);
        records_ = std::move(records);
        streaming_ = true;
        aborted_ = false;
    }
    MergeStatus(status, dsp_.ReleaseOperationLock());
}

void ImageStream::TearDown(Status& status)
{
    if (!streaming_)
        return;
    // Host images are detached first, while the buffers they refer to still exist.
    ClearCoprocessingBuffers();

    const Status locking = dsp_.AcquireOperationLock();
    MergeStatus(status, locking);

    SyncLock lock(lock_);
    // Moving the records out under the lock lets the deletion below run without it; a service pass
    // that comes in between sees streaming_ false and leaves.
    StreamRing records = std::exchange(records_, {});
    streaming_ = false;
    extractedNumber_ = BufferNumber::None();
    lock.Unlock();

    // Without the operation lock the buffers stay in the DSP's memory until its next abort.
    if (!IsError(locking)) {
        records.DeleteCoprocessingBuffers();
        MergeStatus(status, dsp_.ReleaseOperationLock());
    }
}

// Detaches every host image from its record, which is about to change or go.
void ImageStream::ClearCoprocessingBuffers()
{
    if (void* image = std::exchange(attachedImage_, nullptr))
        CoprocessingServices::Clear.CallOr(KRO_SUCCESS, image);
    for (uint32_t index = 0; index < records_.Size(); ++index) {
        SyncLock lock(lock_);
        void* image = records_[index].image;
        records_[index].ForgetImage();
        lock.Unlock();
        if (image)
            CoprocessingServices::Clear.CallOr(KRO_SUCCESS, image);
    }
}

void ImageStream::Rewind()
{
    ClearCoprocessingBuffers();
    SyncLock lock(lock_);
    // The consumed bytes are measured against the engine's total, so that total must start again
    // from zero too.
    position_ = {};
    wrapLockIndex_.reset();
    extractedNumber_ = BufferNumber::None();
}

void ImageStream::Start()
{
    SyncLock lock(lock_);
    running_ = true;
    paused_ = false;
}

void ImageStream::Halt()
{
    SyncLock lock(lock_);
    // Taking the lock waits for a pass on another thread to finish, so none is still streaming
    // when this returns.
    running_ = false;
}

void ImageStream::ReleaseEngine()
{
    SyncLock lock(lock_);
    ReleaseWrapAroundLock();
}

uint64_t ImageStream::GetTransferredCount() const
{
    SyncLock lock(lock_);
    return position_.transferredCount;
}

void ImageStream::ServiceTransfer(const boost::function<void()>& imageStreamed)
{
    SyncLock lock(lock_);
    if (!streaming_ || aborted_ || !running_ || fpga_->ReadQuietly(PresentedImageCount::Offset) == 0)
        return;

    uint32_t available = GetNumBytesAvailableToTransfer();
    while (available != 0) {
        // A skip moves the stream to another slot, which has to be locked in its turn.
        if (SetWrapAroundLock(position_.ringIndex)) {
            // The skip has moved consumedBytes forward, so fewer bytes may be waiting. Taking the
            // minimum keeps newly arrived bytes from prolonging the pass.
            available = std::min(available, GetNumBytesAvailableToTransfer());
            continue;
        }
        StreamRecord* record = FindWritableRecord();
        if (!record)
            return Pause();

        available -= StreamChunk(*record, available);
        if (position_.streamOffset == ring_.GetShape().imageSize) {
            CompleteImage(*record);
            imageStreamed();
            imageStreamedEvent_.Set();
        }
    }
}

uint64_t ImageStream::ReadTotalTransferCount() const
{
    const uint32_t lower = fpga_->ReadQuietly(MorvaleDMA::DMATotalTransferCountLower::Offset);
    return uint64_t{fpga_->ReadQuietly(MorvaleDMA::DMATotalTransferCountUpper::Offset)} << 32 | lower;
}

// The DSP takes whole words.
uint32_t ImageStream::GetNumBytesAvailableToTransfer() const
{
    constexpr uint64_t MaxAvailLimit = UINT32_MAX;
    const uint64_t total = ReadTotalTransferCount();
    // The inner minimum yields 0 instead of wrapping around if the total is behind the position.
    // With a total of 1003 and 1000 consumed, 3 bytes wait and round down to 0; they stay
    // unconsumed and count in a later pass.
    const uint64_t waiting = total - std::min(total, position_.consumedBytes);
    return static_cast<uint32_t>(std::min(waiting, MaxAvailLimit)) & ~3u;
}

// Returns true when the lock came too late and images were skipped.
bool ImageStream::SetWrapAroundLock(uint32_t slot)
{
    if (wrapLockIndex_ == slot)
        return false;
    ReleaseWrapAroundLock();
    fpga_->WriteQuietly(WrapAroundLock::Offset, WrapAroundLock::HoldSlot | slot);
    wrapLockIndex_ = slot;
    // Checked after the lock is written, because the engine could enter the slot between an
    // earlier check and the write.
    return SkipOverwrittenImages();
}

void ImageStream::ReleaseWrapAroundLock()
{
    if (std::exchange(wrapLockIndex_, std::nullopt))
        fpga_->WriteQuietly(WrapAroundLock::Offset, WrapAroundLock::Release);
}

// Moves on to the oldest image that the engine has not begun to overwrite.
bool ImageStream::SkipOverwrittenImages()
{
    const DmaRing::Shape& shape = ring_.GetShape();
    // Rounded up, so that an image counts as begun with its first byte. With 1000-byte images, 4
    // slots, a total of 6200 and 1500 consumed, 7 have begun and image 1 is current. Image 6 is
    // overwriting image 2, so the stream moves on to image 3, slot 3, and the count rises by 2.
    const uint64_t begun = (ReadTotalTransferCount() + shape.imageSize - 1) / shape.imageSize;
    const uint64_t current = position_.consumedBytes / shape.imageSize;
    if (begun <= current + shape.slots)
        return false;

    const uint64_t oldestIntact = begun - shape.slots;
    position_.consumedBytes = oldestIntact * shape.imageSize;
    position_.transferredCount += oldestIntact - current;
    position_.ringIndex = static_cast<uint32_t>(oldestIntact % shape.slots);
    // A partly filled record is left behind; its number is still none, so no extraction can find
    // it.
    if (std::exchange(position_.streamOffset, 0) != 0)
        AdvanceStreamIndex();
    return true;
}

void ImageStream::AdvanceStreamIndex()
{
    position_.streamIndex = (position_.streamIndex + 1) % records_.Size();
}

// Null when the stream has to wait for the caller to release a record.
StreamRecord* ImageStream::FindWritableRecord()
{
    const auto isTaken = [this] {
        const State state = records_[position_.streamIndex].state;
        return state == State::Extracted || (state == State::Awaited && position_.streamOffset == 0);
    };
    // With a spare, the stream steps over one record that is taken, and has to wait only if the
    // next is taken as well.
    if (isTaken() && ring_.GetShape().hasSpare)
        AdvanceStreamIndex();
    return isTaken() ? nullptr : &records_[position_.streamIndex];
}

uint32_t ImageStream::StreamChunk(StreamRecord& record, uint32_t available)
{
    // Looked up anew for each chunk, since an extraction may have exchanged buffers in the
    // meantime.
    const DmaRing::DMABufferRecord& source = ring_.HolderOf(position_.transferredCount);
    const uint32_t offset = position_.streamOffset;
    if (offset == 0) {
        // The old number goes before the first byte is overwritten, and the new one comes in
        // CompleteImage(), so a search by number does not find a half-written image.
        record.number = BufferNumber::None();
        record.image = source.image;
    }

    const uint32_t chunk = std::min(ring_.GetShape().imageSize - offset, available);
    dsp_.Write(record.dspAddress + offset, source.busAddress + offset, chunk);
    position_.streamOffset += chunk;
    position_.consumedBytes += chunk;
    return chunk;
}

void ImageStream::CompleteImage(StreamRecord& record)
{
    ReleaseWrapAroundLock();
    // The image takes the count before the increment: the first is number 0 and leaves the count
    // at 1.
    record.number = BufferNumber::Wrap(position_.transferredCount++);
    position_.streamOffset = 0;
    position_.ringIndex = (position_.ringIndex + 1) % ring_.GetShape().slots;
    AdvanceStreamIndex();
}

void ImageStream::Pause()
{
    fpga_->WriteQuietly(MorvaleDMA::IntEnable::Offset, MorvaleDMA::IntEnable::NBytes.off);
    paused_ = true;
}

// Enabling the interrupt raises it, so the stream goes on even if the engine has come to a stand.
void ImageStream::Resume()
{
    if (!running_)
        return;
    fpga_->WriteQuietly(MorvaleDMA::IntEnable::Offset, MorvaleDMA::IntEnable::NBytes.on);
    paused_ = false;
}

bool ImageStream::HasExtracted() const
{
    SyncLock lock(lock_);
    return !extractedNumber_.IsNone();
}

bool ImageStream::Extract(BufferNumber number, uint32_t timeoutMs, Status& status)
{
    AwaitImage(number, timeoutMs, status);

    SyncLock lock(lock_);
    // The state must be set before the callback is handed over, because the callback gives out the
    // DSP pointer only for an extracted record.
    records_.SetStreamRecordState(number, State::Extracted);
    StreamRecord* record = records_.FindStreamRecord(number);
    attachedImage_ = record ? record->image : nullptr;
    lock.Unlock();

    if (attachedImage_)
        CoprocessingServices::Set.Call(status, StreamRecord::SetExternalCoprocessingBufferCallback, record,
                                       attachedImage_);
    return attachedImage_ != nullptr;
}

void ImageStream::AwaitImage(BufferNumber number, uint32_t timeoutMs, Status& status)
{
    SyncLock lock(lock_);
    extractedNumber_ = number;
    // If the image is already streamed, this keeps its record from being refilled until Extract()
    // claims it.
    records_.SetStreamRecordState(number, State::Awaited);

    const uint64_t slot = number.Widen(position_.transferredCount) % ring_.GetShape().slots;
    // Waiting makes sense only for the image in progress. Any other either has its record already
    // or has none, and then Extract() returns false.
    if (position_.ringIndex != slot || position_.streamOffset == 0)
        return;

    // Reset with the lock still held: the event is set under the same lock, so a completion cannot
    // slip in between the check and the reset and be lost.
    imageStreamedEvent_.Reset();
    lock.Unlock();
    if (!imageStreamedEvent_.Wait(timeoutMs))
        SetError(status, KRO_ERR_BUFFER_NOT_AVAILABLE);
}

void ImageStream::Release(Status& status)
{
    if (void* image = std::exchange(attachedImage_, nullptr))
        CoprocessingServices::Clear.Call(status, image);

    SyncLock lock(lock_);
    // The number is cleared in the same step, so a second release finds no record to change.
    records_.SetStreamRecordState(std::exchange(extractedNumber_, BufferNumber::None()), State::Free);
    if (paused_)
        Resume();
}

// The image in progress is streamed again from its start.
void ImageStream::HandlePreAbortEvent()
{
    SyncLock lock(lock_);
    if (!streaming_)
        return;
    aborted_ = true;
    // Goes back to the image's first byte: with 3400 bytes consumed and an offset of 400,
    // streaming resumes at 3000.
    position_.consumedBytes -= std::exchange(position_.streamOffset, 0);
    records_.AbandonCoprocessingBuffers();
}

void ImageStream::HandlePostAbortEvent()
{
    SyncLock lock(lock_);
    if (!streaming_)
        return;
    // There is no caller to report to; a failure lives on in aborted_, which keeps
    // ServiceTransfer() from streaming.
    Status status = 0;
    records_.CreateCoprocessingBuffers(ring_.InSlot(0).image, status);
    // Records without buffers would send the images to DSP address 0.
    aborted_ = IsError(status);
    Resume();
}

} // namespace zkvora
