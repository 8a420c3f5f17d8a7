// The kernel functions that read the built-in parameters and the registry. Sizes count characters, and each
// function returns 0.
#pragma once

#include "Shared/RegParam.h"
#include "Shared/Status.h"

namespace zkvora::Kernel::Imp {

/// A built-in parameter; the registry does not override these. KRO_ERR_NOT_SUPPORTED for an unknown index
/// or a buffer that is too short.
uint32_t ReadRegistryStringW(RegParam index, char16_t* buffer, uint32_t size, Status& status);

uint32_t DeleteRegistryKey(const char16_t* subKey, Status& status);
uint32_t ReadRegistryStringExW(const char16_t* subKey, const char16_t* valueName, char16_t* buffer,
                               uint32_t size, Status& status);
uint32_t WriteRegistryStringExW(const char16_t* subKey, const char16_t* valueName, const char16_t* value,
                                Status& status);

} // namespace zkvora::Kernel::Imp
