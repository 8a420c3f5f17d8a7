// The built-in parameters, and string values below the module's base key in the platform's registry. Each
// function opens and closes its own keys, so no lock is needed. A failed registry call gives
// KRO_ERR_SERVICE_UNAVAILABLE.
#pragma once

#include "Shared/RegParam.h"
#include "Shared/Status.h"

#include <optional>
#include <string_view>

namespace zkvora {

/// Nothing for an index that names no parameter.
std::optional<std::string_view> GetRegParamDefault(RegParam index);

void QueryRegistryString(const char* subKey, const char* valueName, char* buffer, uint32_t size,
                         Status& status);
void SetRegistryString(const char* subKey, const char* valueName, const char* value, Status& status);
void DeleteRegistrySubKey(const char* subKey, Status& status);

} // namespace zkvora
