#pragma once

#include "Shared/BufferNumber.h"
#include "Shared/Status.h"

#include <atomic>
#include <vector>

namespace zkvora {

/// One coprocessing buffer in the DSP's memory, and the image that it holds.
struct StreamRecord {
    enum class State : uint32_t { Free, Extracted, Awaited };

    void* coprocessingBuffer = nullptr;
    void* bufferPointer = nullptr;
    uint32_t dspAddress = 0;
    void* image = nullptr; ///< the host image whose pixels these are
    BufferNumber number;   ///< None() until the image is complete
    /// The image-services library asks for the buffer on a thread of its own, without the lock.
    std::atomic<State> state = State::Free;

    void ForgetImage();
    void Clear();

    /// A CoprocessingServices::BufferCallback whose context is a record.
    static void SetExternalCoprocessingBufferCallback(void* context, void** buffer);
};

/// The coprocessing buffers that streamed images fill in turn. The image stream owns it, and the
/// acquisition/transfer unit's lock guards it. Buffers are created and deleted under the DSP's operation
/// lock.
class StreamRing {
public:
    StreamRing() = default;
    explicit StreamRing(uint32_t count) : records_(count) {}

    uint32_t Size() const { return static_cast<uint32_t>(records_.size()); }
    StreamRecord& operator[](uint32_t index) { return records_[index]; }

    /// Gives every record a buffer that fits `image`, or none of them.
    void CreateCoprocessingBuffers(void* image, Status& status);
    void DeleteCoprocessingBuffers();

    /// For when an abort has taken the DSP's memory away.
    void AbandonCoprocessingBuffers();

    StreamRecord* FindStreamRecord(BufferNumber number);
    void SetStreamRecordState(BufferNumber number, StreamRecord::State state);

private:
    std::vector<StreamRecord> records_;
};

} // namespace zkvora
