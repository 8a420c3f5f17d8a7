// The platform's persistent tree of keys and values. Every function gives 0 on success.
// A lack of memory gives kStatusOutOfMemory.
#pragma once

#include <cstdint>

using HKEY = uint32_t;

inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr uint32_t kRegistryString = 1;

/// Opens the key, creating it where it is missing. A backslash in `name` separates levels.
int32_t RegCreateKeyA(HKEY parent, const char* name, HKEY* result) noexcept;
/// `*size` is the buffer's size on entry and the value's on return. A short buffer is left untouched.
int32_t RegQueryValueExA(HKEY key, const char* valueName, uint32_t reserved, uint32_t* type, char* data,
                         uint32_t* size) noexcept;
int32_t RegSetValueExA(HKEY key, const char* valueName, uint32_t reserved, uint32_t type, const char* data,
                       uint32_t size) noexcept;
/// Deletes the key with everything below it. A missing key is no failure.
int32_t RegDeleteKeyA(HKEY key, const char* name) noexcept;
int32_t RegCloseKey(HKEY key) noexcept;
