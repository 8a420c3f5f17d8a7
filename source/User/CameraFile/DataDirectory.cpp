#include "User/CameraFile/DataDirectory.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Platform/FileSystem.h"
#include "Shared/File.h"
#include "Shared/RegParam.h"
#include "Shared/Text.h"

namespace zkvora {
namespace {

constexpr uint32_t kParameterSize = 256;

} // namespace

std::string GetInterfaceFileDirectory(Status& status)
{
    char16_t directory[kParameterSize + 1] = {};
    Kernel::ReadRegistryStringW(RegParam::DataDirectory, directory, kParameterSize, status);
    return IsError(status) ? std::string() : Narrow(directory);
}

void CreateDataPath()
{
    Status dropped = 0;
    const std::string directory = GetInterfaceFileDirectory(dropped);
    if (directory.find('/') != std::string::npos)
        directoryCreate(directory.c_str());
}

std::string ResolveCameraFilePath(std::string_view name)
{
    if (name.find_first_of("/\\") != std::string_view::npos)
        return std::string(name);
    Status dropped = 0;
    return GetInterfaceFileDirectory(dropped).append("/").append(name);
}

std::string ReadDataFile(const std::string& path, Status readFailure, Status& status)
{
    if (IsError(status))
        return {};
    const File file = path.size() <= kMaxPathLength ? OpenFile(path, "rb") : nullptr;
    std::optional<std::string> content = file ? ReadToEnd(file.get()) : std::nullopt;
    if (!content)
        SetError(status, file ? readFailure : KRO_ERR_FILE_ACCESS);
    return std::move(content).value_or(std::string());
}

void WriteDataFile(const std::string& path, std::string_view content, Status writeFailure, Status& status)
{
    if (path.size() > kMaxPathLength)
        SetError(status, KRO_ERR_FILE_ACCESS);
    else if (!fileReplace(path.c_str(), content))
        SetError(status, writeFailure);
}

} // namespace zkvora
