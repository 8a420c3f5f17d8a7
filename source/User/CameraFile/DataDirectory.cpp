#include "User/CameraFile/DataDirectory.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Platform/FileSystem.h"
#include "Shared/Allocation.h"
#include "Shared/File.h"
#include "Shared/Globals.h"
#include "Shared/RegParam.h"
#include "Shared/ScopeExit.h"
#include "Shared/Text.h"

#include <atomic>

namespace zkvora {
namespace {

constexpr uint32_t kParameterSize = 256;
constexpr std::string_view kRefusedSuffix = ".refused";

std::atomic<bool> draftsSwept{false};

// Two threads that both sweep at the start do no harm; a sweep that runs out of memory is tried again.
void SweepAbandonedDrafts(const std::string& directory)
{
    if (draftsSwept.load())
        return;
    Status own = 0;
    CatchOutOfMemory(own, [&] { directoryRemoveAbandonedDrafts(directory.c_str()); });
    if (!IsError(own))
        draftsSwept = true;
}

} // namespace

std::string GetInterfaceFileDirectory(Status& status)
{
    char16_t directory[kParameterSize + 1] = {};
    Kernel::ReadRegistryStringW(RegParam::DataDirectory, directory, kParameterSize, status);
    if (IsError(status))
        return {};
    std::string path = Narrow(directory);
    SweepAbandonedDrafts(path);
    return path;
}

void LookForAbandonedDraftsAgain()
{
    draftsSwept = false;
}

void CreateDataPath()
{
    Status dropped = 0;
    const std::string directory = GetInterfaceFileDirectory(dropped);
    if (directory.find('/') != std::string::npos)
        directoryCreate(directory.c_str());
}

std::string ResolveDataFilePath(std::string_view name, Status& status)
{
    if (name.starts_with('/'))
        return std::string(name);
    return GetInterfaceFileDirectory(status) + '/' + std::string(name);
}

std::string ResolveDataFilePath(std::string_view name)
{
    Status dropped = 0;
    return ResolveDataFilePath(name, dropped);
}

bool IsInterfaceFileName(std::string_view name)
{
    const std::string_view extension = Globals::InterfaceFileExt;
    if (name.size() <= extension.size() || name[name.size() - extension.size() - 1] != '.')
        return false;
    return EqualsIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

std::string ReadDataFile(const std::string& path, Status readFailure, Status& status)
{
    if (IsError(status))
        return {};
    const File file = path.size() <= kMaxPathLength ? OpenFileForReading(path) : nullptr;
    std::optional<std::string> content =
        file ? ReadToEnd(file.get(), kMaxReadableFileSize + 1) : std::nullopt;
    if (!content)
        SetError(status, file ? readFailure : KRO_ERR_FILE_ACCESS);
    else if (content->size() > kMaxReadableFileSize)
        SetError(status, KRO_ERR_INVALID_FILE);
    return IsError(status) ? std::string() : *std::move(content);
}

void SetAsideRefusedFile(const std::string& path, Status& status)
{
    if (IsError(status))
        return;
    // A directory, with all that it holds, or a device is the system's, never a file that the module wrote
    // or reads; it stays where it is, and the write that follows refuses it as it refuses any name where no
    // file can be made, with its own failure.
    const FileKind kind = fileKind(path.c_str());
    if (kind == FileKind::Directory || kind == FileKind::Device || kind == FileKind::Other)
        return;
    const std::string refused = path + std::string(kRefusedSuffix);
    const bool moved = refused.size() <= kMaxPathLength && fileRename(path.c_str(), refused.c_str());
    if (!moved && fileExists(path.c_str()))
        SetError(status, KRO_ERR_FILE_ACCESS);
}

// The file may hold what the same defaults wrote there before, by an earlier open or at once by another
// process; its copy would then take the place of the one that kept what someone stored. The copy is written
// as a draft beside the file and then takes the ".refused" name itself, as a file that is set aside does: a
// link there is replaced, never followed, so that the copy cannot go over what it names.
void KeepCopyAside(const std::string& path, std::string_view replacement, Status& status)
{
    const std::string content = ReadDataFile(path, KRO_ERR_FILE_ACCESS, status);
    if (IsError(status) || content == replacement)
        return;
    const std::string refused = path + std::string(kRefusedSuffix);
    const std::string draft = fileCreateTemporary(path.substr(0, path.rfind('/')).c_str(), "");
    ScopeExit removeDraft([&] {
        if (!draft.empty())
            fileRemove(draft.c_str());
    });
    const bool kept = !draft.empty() && refused.size() <= kMaxPathLength &&
                      fileReplace(draft.c_str(), content) && fileRename(draft.c_str(), refused.c_str());
    if (kept)
        removeDraft.Dismiss();
    else
        SetError(status, KRO_ERR_FILE_ACCESS);
}

void WriteDataFile(const std::string& path, std::string_view content, Status writeFailure, Status& status)
{
    if (path.size() > kMaxPathLength)
        SetError(status, KRO_ERR_FILE_ACCESS);
    else if (!fileReplace(path.c_str(), content))
        SetError(status, writeFailure);
}

} // namespace zkvora
