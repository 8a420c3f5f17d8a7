#pragma once

#include "Shared/ImageServices.h"

/// The functions of the image-services library that tie a host image to its copy in the DSP's memory.
namespace zkvora::CoprocessingServices {

using ImageServices::IsImage;
using zkmrwsvc::BufferCallback;

inline constexpr auto Create = ImageServices::Gen_CreateExternalCoprocessingBuffer;
inline constexpr auto Delete = ImageServices::Gen_DeleteExternalCoprocessingBuffer;
inline constexpr auto Set = ImageServices::Gen_SetExternalCoprocessingBuffer;
inline constexpr auto Clear = ImageServices::Gen_ClearExternalCoprocessingBuffer;
inline constexpr auto InvalidateImage = ImageServices::Gen_InvalidateImage;

} // namespace zkvora::CoprocessingServices
