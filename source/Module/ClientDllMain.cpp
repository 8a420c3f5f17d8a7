#include "Module/ClientDllMain.h"

#include "Module/ModuleEntry.h"
#include "Platform/Package.h"

#include <initializer_list>

namespace zkvora {
namespace {

constexpr char gPkgModuleName[] = "";
constexpr char gPkgModuleVersion[] = "";

void LogEvent(ModuleReason reason)
{
    pkgModulePackageEventLog(static_cast<uint32_t>(reason), gPkgModuleName, gPkgModuleVersion, "yqMain",
                             reinterpret_cast<const void*>(&yqMain));
}

Status Attach()
{
    LogEvent(ModuleReason::Start);
    if (const Status status = yqMain(ModuleReason::Start); IsError(status))
        return status;

    LogEvent(ModuleReason::Started);
    const Status status = yqMain(ModuleReason::Started);
    if (IsError(status))
        yqMain(ModuleReason::Stop);
    return status;
}

} // namespace

tClientDllMain::tClientDllMain()
{
    const Status status = Attach();
    finishProcessAttached_ = !IsError(status);
    if (!finishProcessAttached_)
        libSetYQPackageClientLoadStatus(status);
}

tClientDllMain::~tClientDllMain()
{
    if (!finishProcessAttached_)
        return;
    for (const ModuleReason reason : {ModuleReason::Unloading, ModuleReason::Stop}) {
        yqMain(reason);
        LogEvent(reason);
    }
}

} // namespace zkvora
