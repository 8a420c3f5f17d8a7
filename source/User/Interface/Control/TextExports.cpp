// The texts that the module hands out: error sentences, interface names and its directories.

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Text.h"
#include "User/Board/BoardDirectory.h"
#include "User/CameraFile/InterfaceFileManager.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

#include <algorithm>
#include <cstring>

using namespace zkvora;

namespace {

constexpr char kErrorText[] = "Error strings are not available in RT";

/// Ids up to this one are an older driver's, which nothing looks up.
constexpr uint32_t kLastPlainId = 0xFFFF;

void StorePath(std::u16string_view path, char* output)
{
    CopyTruncated(Narrow(path), output, KRO_PATH_SIZE);
}

void StorePath(std::u16string_view path, uint16_t* output)
{
    *std::ranges::copy(path, output).out = 0;
}

template <class Character>
int32_t GetPath(RegParam parameter, Character* output)
{
    if (!output)
        return KRO_ERR_INVALID_ARGUMENT;
    *output = 0;
    return RunExport(
        [&](Status& status) {
            char16_t path[KRO_WIDE_PATH_SIZE] = {};
            Kernel::ReadRegistryStringW(parameter, path, KRO_WIDE_PATH_SIZE, status);
            if (!IsError(status))
                StorePath(path, output);
        },
        kUntranslated);
}

} // namespace

int32_t kroShowError(int32_t /*status*/, char* text)
{
    if (!text)
        return KRO_ERR_INVALID_ARGUMENT;
    std::ranges::copy(kErrorText, text);
    text[KRO_TEXT_SIZE - 1] = '\0';
    return KRO_SUCCESS;
}

int32_t kroShowErrorEx(KroInterfaceId id, int32_t status, char* text)
{
    if (!text || id <= kLastPlainId)
        return kroShowError(status, text);
    return WithBoard(
        id, Access::Write, [&](BoardRef&, Status& result) { result = kroShowError(status, text); },
        kInAnyState);
}

int32_t zkvorauGetErrorTextW(int32_t /*status*/, uint16_t* text)
{
    if (!text)
        return KRO_ERR_INVALID_ARGUMENT;
    std::ranges::copy(kErrorText, text);
    return KRO_SUCCESS;
}

int32_t kroInterfaceQueryNames(uint32_t index, char* name)
{
    if (!name)
        return KRO_ERR_INVALID_ARGUMENT;
    *name = '\0';
    return RunExport(
        [&](Status& status) {
            const std::string found = InterfaceFileManager::QueryNames(index, status);
            if (!IsError(status))
                CopyTruncated(found, name, KRO_TEXT_SIZE);
        },
        kUntranslated);
}

int32_t zkvorauGetInterfaceFilePathA(char* path)
{
    return GetPath(RegParam::DataDirectory, path);
}

int32_t zkvorauGetInterfaceFilePathW(uint16_t* path)
{
    return GetPath(RegParam::DataDirectory, path);
}

int32_t zkvorauGetDiagnosticsPathA(char* path)
{
    return GetPath(RegParam::ProgramDirectory, path);
}

int32_t zkvorauGetDiagnosticsPathW(uint16_t* path)
{
    return GetPath(RegParam::ProgramDirectory, path);
}

int32_t zkvorauSetActiveInterfaceFile(uint32_t serialNumber, const char* name)
{
    // A name is refused at its 256th character, so no more of it is read.
    if (!name || strnlen(name, KRO_WIDE_PATH_SIZE) == KRO_WIDE_PATH_SIZE)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status& status) { SetActiveInterfaceFile(serialNumber, name, status); },
                     kUntranslated);
}

int32_t zkvorauGetActiveInterfaceFile(uint32_t serialNumber, char* name)
{
    if (!name)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport(
        [&](Status& status) {
            const std::string active = GetActiveInterfaceFile(serialNumber, status);
            if (!IsError(status))
                CopyTruncated(active, name, KRO_PATH_SIZE);
        },
        kUntranslated);
}

int32_t zkvorauDeployInterfaceFiles()
{
    RunExport([](Status& status) { InterfaceFileManager::DeployInterfaceFiles(status); });
    return KRO_SUCCESS;
}
