#pragma once

#include "Kernel/Interface/KernelFrame.h"
#include "Shared/Records/VORADeviceHandle.h"

#include <zkvora/api.h>

// Runs the kernel call in `frame` to its end, unless `*transportStatus` is an error.
KRO_API void SingleModeDispatch(void* frame, uint32_t frameSize, int32_t* transportStatus);

namespace zkvora::Kernel {

enum class StubKind {
    None,     // the user half never calls the entry
    Ordinary, // does nothing after an error
    Release,  // undoes something, so it runs after an error too, and that error survives it
};

// A call on a device is made unless there is no device; any other call is made unless the status is an error.
template <class... Rest>
bool UserProlog(Status, const VORADeviceHandle& device, const Rest&...)
{
    return device != Globals::SpecialNonExistantDeviceId;
}

template <class... Arguments>
bool UserProlog(Status status, const Arguments&...)
{
    return !IsError(status);
}

// Hands a filled frame to the kernel half and merges what the caller's status held before with the outcome.
void SendFrame(void* frame, uint32_t frameSize, StubKind kind, Status& status);

// The user half's end of one kernel entry, called like a function: the entry's arguments, then the status.
// It allocates nothing and takes no lock, and any number of threads may call it at once.
template <uint32_t Number, StubKind Kind, class Signature>
struct Stub;

template <uint32_t Number, StubKind Kind, class Result, class... Arguments>
struct Stub<Number, Kind, Result(Arguments...)> {
    using Layout = FrameLayout<Arguments...>;
    using Function = Result(Arguments..., Status&);

    Result operator()(Arguments... arguments, Status& status) const
    {
        if (!UserProlog(status, arguments...))
            return Result{};

        alignas(Frame::kWord) std::byte bytes[Layout::kSize] = {};
        const Frame frame(bytes);
        frame.Store(Frame::kNumberOffset, Number);
        frame.Store<Status&>(Frame::kStatusOffset, status);
        [[maybe_unused]] size_t index = 0;
        (frame.Store<Arguments>(Layout::kOffsets[index++], arguments), ...);

        SendFrame(bytes, sizeof bytes, Kind, status);
        return frame.Load<Result>(Frame::kResultOffset);
    }
};

} // namespace zkvora::Kernel
