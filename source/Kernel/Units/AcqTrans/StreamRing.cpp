/*
 * Manages the DSP buffers behind the stream's records and finds records by buffer number. Creation
 * covers the whole ring or leaves it empty, and deletion hands the buffers back in reverse order.
 * After an abort the records are merely cleared, without a call to the library.
 */
#include "Kernel/Units/AcqTrans/StreamRing.h"

#include "Kernel/Units/AcqTrans/CoprocessingServices.h"

#include <algorithm>

namespace zkvora {

void StreamRecord::ForgetImage()
{
    state = State::Free;
    image = nullptr;
    number = BufferNumber::None();
}

void StreamRecord::Clear()
{
    ForgetImage();
    coprocessingBuffer = nullptr;
    bufferPointer = nullptr;
    dspAddress = 0;
}

void StreamRecord::SetExternalCoprocessingBufferCallback(void* context, void** buffer)
{
    // The context may be null, and a record that is no longer extracted yields a null buffer.
    const auto* record = static_cast<const StreamRecord*>(context);
    *buffer = record && record->state == State::Extracted ? record->bufferPointer : nullptr;
}

void StreamRing::CreateCoprocessingBuffers(void* image, Status& status)
{
    for (StreamRecord& record : records_) {
        CoprocessingServices::Create.Call(status, image, &record.coprocessingBuffer, &record.bufferPointer,
                                          &record.dspAddress);
        if (IsError(status)) {
            // Clearing the failed record makes the deletion pass over it. If record 2 fails,
            // records 1 and 0 are deleted.
            record.Clear();
            return DeleteCoprocessingBuffers();
        }
    }
}

void StreamRing::DeleteCoprocessingBuffers()
{
    for (auto record = records_.rbegin(); record != records_.rend(); ++record) {
        if (record->coprocessingBuffer)
            CoprocessingServices::Delete.CallOr(KRO_SUCCESS, record->coprocessingBuffer);
        record->Clear();
    }
}

void StreamRing::AbandonCoprocessingBuffers()
{
    for (StreamRecord& record : records_)
        record.Clear();
}

StreamRecord* StreamRing::FindStreamRecord(BufferNumber number)
{
    const auto found = std::ranges::find(records_, number, &StreamRecord::number);
    // Unfilled records all carry the number none, so a search for none would match one of them and
    // has to be refused.
    return number.IsNone() || found == records_.end() ? nullptr : &*found;
}

void StreamRing::SetStreamRecordState(BufferNumber number, StreamRecord::State state)
{
    if (StreamRecord* record = FindStreamRecord(number))
        record->state = state;
}

} // namespace zkvora
