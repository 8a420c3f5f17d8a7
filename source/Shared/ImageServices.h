#pragma once

#include "Platform/ImageServicesLibrary.h"
#include "Shared/Status.h"

namespace zkvora {

using zkmrwsvc::HostImage;
using zkmrwsvc::MerrowImage;

/// The function of that name in the image-services library `zkmrwsvc`; null when the library or the
/// function is missing. The first call loads the library, and a failed load is not tried again.
/// Callers ask before every use and keep no address. Any thread may call it.
void* GetMerrowServicesFunction(const char* name);

/// The same, as a pointer to a function of type `Signature`.
template <typename Signature>
Signature* GetMerrowServicesFunction(const char* name)
{
    return reinterpret_cast<Signature*>(GetMerrowServicesFunction(name));
}

/// Ends the look-up's life with the module's, so that the next start loads afresh. No look-up may run.
void ForgetMerrowServices();

namespace ImageServices {

template <typename Signature>
class Function;

/// A library function that returns a status. It is looked up before every call.
template <typename... Arguments>
class Function<int32_t(Arguments...)> {
public:
    constexpr explicit Function(const char* name) : name_(name) {}

    bool Exists() const { return GetMerrowServicesFunction(name_) != nullptr; }

    /// Returns `whenMissing` when the library or the function is.
    int32_t CallOr(int32_t whenMissing, Arguments... arguments) const
    {
        const auto function = GetMerrowServicesFunction<int32_t(Arguments...)>(name_);
        return function ? function(arguments...) : whenMissing;
    }

    int32_t operator()(Arguments... arguments) const
    {
        return CallOr(KRO_ERR_SERVICE_UNAVAILABLE, arguments...);
    }

    /// Does nothing after an error.
    void Call(Status& status, Arguments... arguments) const
    {
        if (!IsError(status))
            MergeStatus(status, (*this)(arguments...));
    }

private:
    const char* name_;
};

#define ZKVORA_SERVICE(name) inline constexpr Function<decltype(zkmrwsvc::name)> name(#name)
ZKVORA_SERVICE(FD_FDDTToGRImage);
ZKVORA_SERVICE(FD_ImageToFDDT);
ZKVORA_SERVICE(FD_DisposeString);
ZKVORA_SERVICE(FD_GetImagePixelPtr);
ZKVORA_SERVICE(FD_ReconstructImage);
ZKVORA_SERVICE(FD_ImageBitDepth2);
ZKVORA_SERVICE(Gen_MarkExternalBuffer);
ZKVORA_SERVICE(Gen_ReconstructImageAndMarkAsExternal);
ZKVORA_SERVICE(Gen_ReconstructImageAndMarkAsExternal2);
ZKVORA_SERVICE(Gen_ReconstructImageAndMarkAsExternal2Xebo);
ZKVORA_SERVICE(IsImage);
ZKVORA_SERVICE(GetImagePixel);
ZKVORA_SERVICE(LockImage);
ZKVORA_SERVICE(UnlockImage);
ZKVORA_SERVICE(ResizeAndCastImage);
ZKVORA_SERVICE(SetBitDepth);
ZKVORA_SERVICE(Gen_BayerColorDecode);
ZKVORA_SERVICE(Gen_CalculateBayerColorLUT);
ZKVORA_SERVICE(Gen_SaveBuffer);
ZKVORA_SERVICE(Gen_PlotImageToDC);
ZKVORA_SERVICE(Gen_PlotImage);
ZKVORA_SERVICE(Gen_CreateExternalCoprocessingBuffer);
ZKVORA_SERVICE(Gen_DeleteExternalCoprocessingBuffer);
ZKVORA_SERVICE(Gen_SetExternalCoprocessingBuffer);
ZKVORA_SERVICE(Gen_ClearExternalCoprocessingBuffer);
ZKVORA_SERVICE(Gen_InvalidateImage);
#undef ZKVORA_SERVICE

/// The address of a library image's pixel (0, 0).
void* GetFirstPixel(void* image, Status& status);

} // namespace ImageServices
} // namespace zkvora
