#pragma once

#include <cstdint>

using tYQVersion = uint32_t;

/// Whether the platform can serve a client that was built against `builtWith` and needs at least
/// `oldestCompatible`: 0, or kStatusVersionTooOld.
int32_t qslCompareVersion(tYQVersion builtWith, tYQVersion oldestCompatible) noexcept;

void pkgModulePackageEventLog(uint32_t event, const char* moduleName, const char* moduleVersion,
                              const char* entryName, const void* entry) noexcept;
/// Tells the loader that the module could not start.
void libSetYQPackageClientLoadStatus(int32_t status) noexcept;
