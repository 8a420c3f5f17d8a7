#pragma once

#include <cstdint>

namespace zkvora {

/// The fields at the start of every image of the image-services library, which callers may read.
struct MerrowImage {
    uint32_t type = 0; ///< a KRO_IMAGE_ value
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t lineWidth = 0; ///< pixels from one row to the next
};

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

} // namespace zkvora
