#include "Shared/Text.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/InterfaceFileManager.h"
#include "User/Interface/Configuration/UnitConfiguration.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

/// Deployment takes boards, so it has to come before this call takes its own.
int32_t WithDeployedUnit(uint32_t id, FunctionRef<void(VORAAcqUnit&, Status&)> operation,
                         const FrameOptions& options)
{
    const Status deployed =
        RunExport([](Status& status) { InterfaceFileManager::DeployInterfaceFiles(status); });
    return IsError(deployed) ? deployed : WithAcqUnit(id, Access::Write, operation, options);
}

int32_t WithInterfaceFile(uint32_t id, const char* name,
                          void (*operation)(VORAAcqUnit&, const char*, Status&),
                          const FrameOptions& options = {})
{
    if (AnyNull(name))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithDeployedUnit(
        id, [&](VORAAcqUnit& unit, Status& status) { operation(unit, name, status); }, options);
}

int32_t ReadFromInterfaceFile(const char* name, uint32_t* value, uint32_t (*read)(const char*, Status&))
{
    if (AnyNull(name, value))
        return KRO_ERR_INVALID_ARGUMENT;
    *value = 0;
    return RunExport([&](Status& status) { *value = read(name, status); });
}

} // namespace

int32_t zkvorauLoadConfiguration(KroInterfaceId id, const char* interfaceFile)
{
    return WithInterfaceFile(id, interfaceFile, ReloadConfiguration, kInAnyState);
}

int32_t zkvorauStoreConfiguration(KroInterfaceId id, const char* interfaceFile)
{
    return WithInterfaceFile(id, interfaceFile, StoreConfiguration);
}

int32_t zkvorauLoadInterfaceConfig(KroInterfaceId id, const char* interfaceFile)
{
    return WithInterfaceFile(id, interfaceFile, LoadInterfaceConfig, kInAnyState);
}

int32_t zkvorauStoreInterfaceConfig(KroInterfaceId id, const char* interfaceFile)
{
    return WithInterfaceFile(id, interfaceFile, InterfaceFileManager::StoreInterfaceConfig);
}

int32_t kroInterfaceReset(KroInterfaceId id)
{
    return WithDeployedUnit(id, ResetConfiguration, kInAnyState);
}

int32_t zkvorauGetSerialNumberFromInterfaceFile(const char* interfaceFile, uint32_t* serialNumber)
{
    return ReadFromInterfaceFile(interfaceFile, serialNumber, InterfaceFileManager::GetSerialNumber);
}

int32_t zkvorauGetInterfaceTypeExFromInterfaceFile(const char* interfaceFile, uint32_t* interfaceType)
{
    return ReadFromInterfaceFile(interfaceFile, interfaceType, InterfaceFileManager::GetInterfaceTypeEx);
}

int32_t zkvorauSetSerialNumberInInterfaceFile(const char* interfaceFile, uint32_t serialNumber)
{
    if (AnyNull(interfaceFile))
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport(
        [&](Status& status) { InterfaceFileManager::SetSerialNumber(interfaceFile, serialNumber, status); });
}

int32_t zkvorauGetCameraFileFromInterfaceFile(const char* interfaceFile, uint32_t port, char* cameraFile,
                                              const uint32_t* size)
{
    if (AnyNull(interfaceFile, cameraFile, size))
        return KRO_ERR_INVALID_ARGUMENT;
    CopyTruncated("", cameraFile, *size);
    const auto copyName = [&](Status& status) {
        const std::string name = InterfaceFileManager::GetCameraFile(interfaceFile, port, status);
        if (name.size() + 1 >= *size)
            return SetError(status, KRO_ERR_INVALID_ARGUMENT);
        CopyTruncated(name, cameraFile, *size);
    };
    return RunExport(copyName, kUntranslated);
}
