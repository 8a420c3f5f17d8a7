#pragma once

#include "Kernel/Units/AcqTrans/DspCoprocessor.h"
#include "Kernel/Units/AcqTrans/StreamRing.h"
#include "Shared/Sync.h"

#include <boost/function.hpp>
#include <optional>

namespace zkvora {

class Chip;
class DmaRing;

/// Copies each image from its DMA buffer into the DSP's memory, block by block as the engine writes it.
///
/// The smart camera's acquisition/transfer unit owns it, and the unit's lock guards it. Every operation takes
/// that lock itself, since the DSP library's abort callbacks arrive here directly; the image-services library
/// is asked to attach and detach buffers only with the lock released.
class ImageStream {
public:
    /// `fpga` is null only on a device that has failed, where nothing is ever streamed.
    ImageStream(const Chip* fpga, const DmaRing& ring, const ReentrantMutex& lock, Status& status);

    bool IsPossible() const { return dsp_.IsAvailable(); }
    uint32_t GetBlockSize() const { return dsp_.GetStreamBlockSize(); }

    /// Whether the current board configuration streams. Only SetUp() and TearDown() change that.
    bool IsSetUp() const { return streaming_; }
    void SetUp(Status& status);
    /// Runs whatever the status holds.
    void TearDown(Status& status);

    void Rewind();
    void Start();
    /// No more is streamed after Halt(). The engine keeps off the slot in progress until ReleaseEngine().
    void Halt();
    void ReleaseEngine();

    /// Images streamed, and images skipped because the engine had overwritten them.
    uint64_t GetTransferredCount() const;

    /// Streams what has arrived, calling `imageStreamed` with the lock held after each complete image.
    void ServiceTransfer(const boost::function<void()>& imageStreamed);

    bool HasExtracted() const;
    /// Keeps the DSP's copy of an image and attaches it to the host image. False when there is no such copy.
    bool Extract(BufferNumber number, uint32_t timeoutMs, Status& status);
    /// Frees that copy, and resumes a stream that had paused at it. Runs whatever the status holds.
    void Release(Status& status);

private:
    class AbortCallback final : public ZKMRWDSPAbortCallback {
    public:
        AbortCallback(ImageStream& stream, void (ImageStream::*handler)())
            : stream_(stream), handler_(handler)
        {}
        void operator()() override { (stream_.*handler_)(); }

    private:
        ImageStream& stream_;
        void (ImageStream::*const handler_)();
    };

    struct Position {
        uint64_t consumedBytes = 0; ///< of the engine's total, streamed or skipped
        uint64_t transferredCount = 0;
        uint32_t ringIndex = 0;    ///< the DMA slot being streamed
        uint32_t streamIndex = 0;  ///< the record being filled
        uint32_t streamOffset = 0; ///< bytes of the image streamed so far
    };

    void HandlePreAbortEvent();
    void HandlePostAbortEvent();
    void ClearCoprocessingBuffers();

    uint64_t ReadTotalTransferCount() const;
    uint32_t GetNumBytesAvailableToTransfer() const;
    bool SetWrapAroundLock(uint32_t slot);
    void ReleaseWrapAroundLock();
    bool SkipOverwrittenImages();
    void AdvanceStreamIndex();
    StreamRecord* FindWritableRecord();
    uint32_t StreamChunk(StreamRecord& record, uint32_t available);
    void CompleteImage(StreamRecord& record);
    void Pause();
    void Resume();
    void AwaitImage(BufferNumber number, uint32_t timeoutMs, Status& status);

    const Chip* const fpga_;
    const DmaRing& ring_;
    const ReentrantMutex& lock_;
    ManualResetEvent imageStreamedEvent_;

    StreamRing records_;
    Position position_;
    std::optional<uint32_t> wrapLockIndex_;
    BufferNumber extractedNumber_;
    void* attachedImage_ = nullptr; ///< kept apart from its record, which an abort clears
    bool streaming_ = false;
    bool running_ = false;
    bool paused_ = false;
    bool aborted_ = false;

    // Last, because the callbacks can arrive for as long as the DSP object lives.
    AbortCallback preAbortCallback_{*this, &ImageStream::HandlePreAbortEvent};
    AbortCallback postAbortCallback_{*this, &ImageStream::HandlePostAbortEvent};
    DspCoprocessor dsp_;
};

} // namespace zkvora
