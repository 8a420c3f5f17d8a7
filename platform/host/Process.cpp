#include "Platform/Process.h"

#include "Override.h"
#include "PlatformHost/InterruptContext.h"
#include "PlatformHost/Overrides.h"

#include <unistd.h>

namespace zkvora::host {
namespace {

constinit Override<uint32_t> processId;
constinit Override<uint32_t> pointerSize;
constinit Override<uint64_t> physicalMemorySize;
[[gnu::tls_model("initial-exec")]] thread_local bool inInterrupt = false;

} // namespace

InterruptContext::InterruptContext()
{
    inInterrupt = true;
}

InterruptContext::~InterruptContext()
{
    inInterrupt = false;
}

void OverrideProcessId(std::optional<uint32_t> id)
{
    processId.Set(id);
}

void OverridePointerSize(std::optional<uint32_t> bytes)
{
    pointerSize.Set(bytes);
}

void OverridePhysicalMemorySize(std::optional<uint64_t> bytes)
{
    physicalMemorySize.Set(bytes);
}

void ResetOverrides()
{
    OverrideProcessId(std::nullopt);
    OverridePointerSize(std::nullopt);
    OverridePhysicalMemorySize(std::nullopt);
    OverridePlatformVersion(std::nullopt);
    OverrideClock(std::nullopt);
    WatchSleeps(nullptr);
}

} // namespace zkvora::host

using namespace zkvora::host;

uint32_t processGetID(int32_t* /*status*/) noexcept
{
    return processId.Get().value_or(static_cast<uint32_t>(getpid()));
}

uint32_t tQSLSysInfo::getPlatformPointerSizeInBytes() noexcept
{
    return pointerSize.Get().value_or(sizeof(void*));
}

uint64_t tQSLSysInfo::getPhysicalMemorySize() noexcept
{
    if (const auto size = physicalMemorySize.Get())
        return *size;
    return static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

bool intContext() noexcept
{
    return inInterrupt;
}
