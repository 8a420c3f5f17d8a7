#include "Platform/Package.h"

#include "Override.h"
#include "Platform/Status.h"
#include "PlatformHost/Overrides.h"

namespace {

constexpr tYQVersion kPlatformVersion = 0x0210C001;

constinit zkvora::host::Override<uint32_t> platformVersion;
constinit std::atomic<int32_t> loadStatus{0};

} // namespace

void zkvora::host::OverridePlatformVersion(std::optional<uint32_t> version)
{
    platformVersion.Set(version);
}

int32_t zkvora::host::LastLoadStatus()
{
    return loadStatus;
}

int32_t qslCompareVersion(tYQVersion /*builtWith*/, tYQVersion oldestCompatible) noexcept
{
    return platformVersion.Get().value_or(kPlatformVersion) < oldestCompatible ? kStatusVersionTooOld : 0;
}

// Linux has no package log, and a library must not write to its application's streams.
void pkgModulePackageEventLog(uint32_t, const char*, const char*, const char*, const void*) noexcept {}

void libSetYQPackageClientLoadStatus(int32_t status) noexcept
{
    loadStatus = status;
}
