#include "Shared/ImageServices.h"

#include "Platform/Library.h"
#include "Shared/LoadStatus.h"
#include "Shared/ModuleStatic.h"
#include "Shared/Sync.h"

#include <atomic>

namespace zkvora {
namespace {

ZKVORA_MODULE_STATIC Mutex loadLock{LoadStatus()};

// The library is written once, under the lock, before the count says that a load was tried.
iLib* zkmrwsvcLib = nullptr;
std::atomic<uint32_t> zkmrwsvcLoadCount = 0;

void LoadOnce()
{
    SyncLock lock(loadLock);
    if (zkmrwsvcLoadCount != 0)
        return;
    zkmrwsvcLib = libLoad({.name = zkmrwsvc::kLibraryName}, nullptr);
    ++zkmrwsvcLoadCount;
}

} // namespace

void* GetMerrowServicesFunction(const char* name)
{
    if (zkmrwsvcLoadCount == 0)
        LoadOnce();
    return zkmrwsvcLib ? zkmrwsvcLib->getFunction(name) : nullptr;
}

void ForgetMerrowServices()
{
    SyncLock lock(loadLock);
    if (iLib* library = std::exchange(zkmrwsvcLib, nullptr))
        libUnload(library);
    zkmrwsvcLoadCount = 0;
}

void* ImageServices::GetFirstPixel(void* image, Status& status)
{
    constexpr Status kNoAnswer = -1;
    if (IsError(status))
        return nullptr;
    void* pixel = nullptr;
    const Status result = GetImagePixel(image, 0, 0, &pixel);
    if (result != 0 || !pixel)
        SetError(status, IsError(result) && result != kNoAnswer ? result : KRO_ERR_SERVICE_UNAVAILABLE);
    return pixel;
}

} // namespace zkvora
