#pragma once

namespace zkvora {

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
