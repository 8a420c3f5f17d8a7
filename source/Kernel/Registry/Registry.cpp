#include "Kernel/Registry/Registry.h"

#include "Platform/Registry.h"

#include <array>
#include <cstring>
#include <utility>

namespace zkvora {
namespace {

constexpr std::array<std::string_view, 15> RegParamValues = {
    "/c/zk-vora/bin/scXCV200.bin", // FpgaXcv200File
    "/c/zk-vora/bin/scXCV216.bin", // FpgaXcv216File
    "/c/zk-vora/bin/dsp9551.bin",  // Dsp9551File
    "/c/zk-vora/bin/cspace.bin",   // ColorSpaceFile
    "/c/zk-vora/bin/data9557.bin", // Data9557File
    "/c/zk-vora/data",             // DataDirectory
    "/c/zk-vora/bin/lut9523.bin",  // Lut9523File
    "/c/zk-vora/bin/gain9521.bin", // Gain9521File
    "/c/zk-vora/bin/scXC2S.bin",   // FpgaXc2sFile
    "/c/zk-vora/bin",              // ProgramDirectory
    "/c/zk-vora/bin/dt9557v2.bin", // Data9557V2File
    "/c/zk-vora/bin/scXC2Sv2.bin", // FpgaXc2sV2File
    "0",                           // RoiCompatibilityMode
    "/c/zk-vora/bin/data9587.bin", // Data9587File
    "/c/zk-vora/bin/pellix.bin",   // PellixFile
};

/// The levels of "\zkvorak\Parameters".
constexpr std::array RegistryBasePath = {"zkvorak", "Parameters"};

// Deployment replaces a value that is missing, so a lack of memory must not look like one.
void Check(int32_t result, Status& status)
{
    if (result != 0)
        SetError(status, result == kStatusOutOfMemory ? KRO_ERR_OUT_OF_MEMORY : KRO_ERR_SERVICE_UNAVAILABLE);
}

/// An open key, closed with its scope.
class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, HKEY_LOCAL_MACHINE)) {}
    ~RegistryKey() { Close(); }

    HKEY Get() const { return key_; }

    /// Moves on to the sub-key, creating it where it is missing.
    void Descend(const char* name, Status& status)
    {
        if (IsError(status))
            return;
        HKEY child = 0;
        Check(RegCreateKeyA(key_, name, &child), status);
        if (IsError(status))
            return;
        Close();
        key_ = child;
    }

private:
    void Close() const
    {
        if (key_ != HKEY_LOCAL_MACHINE)
            RegCloseKey(key_);
    }

    HKEY key_ = HKEY_LOCAL_MACHINE;
};

RegistryKey OpenRegistry(const char* subKey, Status& status)
{
    RegistryKey key;
    for (const char* level : RegistryBasePath)
        key.Descend(level, status);
    if (subKey)
        key.Descend(subKey, status);
    return key;
}

} // namespace

std::optional<std::string_view> GetRegParamDefault(RegParam index)
{
    const auto position = static_cast<uint32_t>(index);
    if (position >= RegParamValues.size())
        return std::nullopt;
    return RegParamValues[position];
}

void QueryRegistryString(const char* subKey, const char* valueName, char* buffer, uint32_t size,
                         Status& status)
{
    const RegistryKey key = OpenRegistry(subKey, status);
    if (IsError(status))
        return;
    uint32_t type = kRegistryString;
    Check(RegQueryValueExA(key.Get(), valueName, 0, &type, buffer, &size), status);
}

void SetRegistryString(const char* subKey, const char* valueName, const char* value, Status& status)
{
    const RegistryKey key = OpenRegistry(subKey, status);
    if (IsError(status))
        return;
    const auto size = static_cast<uint32_t>(std::strlen(value) + 1);
    Check(RegSetValueExA(key.Get(), valueName, 0, kRegistryString, value, size), status);
}

void DeleteRegistrySubKey(const char* subKey, Status& status)
{
    const RegistryKey key = OpenRegistry(nullptr, status);
    if (!IsError(status))
        Check(RegDeleteKeyA(key.Get(), subKey), status);
}

} // namespace zkvora
