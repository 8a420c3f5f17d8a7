#pragma once

#include "Shared/ImageServices.h"
#include "Shared/Status.h"

/// The functions of the image-services library that tie a host image to its copy in the DSP's memory.
namespace zkvora::CoprocessingServices {

template <typename Signature>
class Function;

/// A library function that returns a status. It is looked up before every call.
template <typename... Arguments>
class Function<int32_t(Arguments...)> {
public:
    constexpr explicit Function(const char* name) : name_(name) {}

    /// Returns `whenMissing` when the library or the function is.
    int32_t CallOr(int32_t whenMissing, Arguments... arguments) const
    {
        const auto function = GetMerrowServicesFunction<int32_t(Arguments...)>(name_);
        return function ? function(arguments...) : whenMissing;
    }

    /// Does nothing after an error.
    void Call(Status& status, Arguments... arguments) const
    {
        if (!IsError(status))
            MergeStatus(status, CallOr(KRO_ERR_SERVICE_UNAVAILABLE, arguments...));
    }

private:
    const char* name_;
};

/// Asks for the DSP's copy of an image; `*buffer` becomes null when there is none any more.
using BufferCallback = void (*)(void* context, void** buffer);

inline constexpr Function<int32_t(void* image)> IsImage{"IsImage"};
inline constexpr Function<int32_t(void* image, void** buffer, void** pointer, uint32_t* dspAddress)> Create{
    "Gen_CreateExternalCoprocessingBuffer"};
inline constexpr Function<int32_t(void* buffer)> Delete{"Gen_DeleteExternalCoprocessingBuffer"};
inline constexpr Function<int32_t(BufferCallback callback, void* context, void* image)> Set{
    "Gen_SetExternalCoprocessingBuffer"};
inline constexpr Function<int32_t(void* image)> Clear{"Gen_ClearExternalCoprocessingBuffer"};
inline constexpr Function<int32_t(void* image)> InvalidateImage{"Gen_InvalidateImage"};

} // namespace zkvora::CoprocessingServices
