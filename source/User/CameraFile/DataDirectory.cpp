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
/// NAME.refused, then NAME.refused.1 to NAME.refused.9. Enough for each distinct file that someone put in
/// the way to be found beside it, and few enough that a folder full of them tells that something keeps doing
/// so; the next one then stays where it is.
constexpr int kRefusedNames = 10;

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

std::string RefusedName(const std::string& path, int copy)
{
    std::string name = path + std::string(kRefusedSuffix);
    return copy == 0 ? name : name + '.' + std::to_string(copy);
}

/// What a regular file holds, read as every file of the module is; nothing for any other file.
std::optional<std::string> ContentOf(const std::string& name)
{
    if (fileKind(name.c_str()) != FileKind::Regular)
        return std::nullopt;
    Status unreadable = 0;
    std::string content = ReadDataFile(name, KRO_ERR_FILE_ACCESS, unreadable);
    return IsError(unreadable) ? std::nullopt : std::optional<std::string>(std::move(content));
}

/// Takes `source` out of the way when it holds `content`, which `copy` holds already. It is first moved to a
/// name of this process's own, so that what is compared is what was moved: another process may write in
/// its place at any moment, and what it writes goes back, never over the copy. True when nothing is left to
/// set aside.
bool DropBeside(const std::string& source, const std::string& copy, const std::string& content)
{
    const std::string taken = fileCreateTemporary(copy.substr(0, copy.rfind('/')).c_str(), "");
    if (taken.empty())
        return false;
    if (!fileRename(source.c_str(), taken.c_str())) {
        fileRemove(taken.c_str());
        return false;
    }
    if (ContentOf(taken) != content && fileRenameIfFree(taken.c_str(), source.c_str()))
        return true;
    // The copy holds what was moved; or a writer that came later still has the place, and its file stands.
    fileRemove(taken.c_str());
    return true;
}

/// The one rule of every file that is set aside: `source` takes the first name beside `path` where nothing
/// is, or one whose file holds what `source` holds, which loses nothing when it goes. What holds any other
/// content, whatever it is, stays. False when no name is left.
bool MoveBeside(const std::string& source, const std::string& path)
{
    // Read once, when a name is first found to hold a regular file.
    std::optional<std::optional<std::string>> sourceContent;
    for (int copy = 0; copy < kRefusedNames; ++copy) {
        const std::string refused = RefusedName(path, copy);
        if (refused.size() > kMaxPathLength)
            return false;
        if (fileRenameIfFree(source.c_str(), refused.c_str()))
            return true;
        const std::optional<std::string> there = ContentOf(refused);
        if (!there)
            continue;
        if (!sourceContent)
            sourceContent = ContentOf(source);
        if (*sourceContent == there && DropBeside(source, refused, *there))
            return true;
    }
    return false;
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

bool LiesInDataDirectory(std::string_view name)
{
    Status status = 0;
    const std::string directory = GetInterfaceFileDirectory(status);
    return !IsError(status) && fileLiesWithin(ResolveDataFilePath(name).c_str(), directory.c_str());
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
    if (!MoveBeside(path, path) && fileExists(path.c_str()))
        SetError(status, KRO_ERR_FILE_ACCESS);
}

// The file may hold what the same defaults wrote there before, by an earlier open or at once by another
// process; its copy would then stand beside the one that kept what someone stored, for nothing. The copy is
// written as a draft beside the file and then takes its name beside, as a file that is set aside does: a
// link there stays, never followed, so that the copy cannot go over what it names.
void KeepCopyAside(const std::string& path, std::optional<std::string_view> replacement, Status& status)
{
    const std::string content = ReadDataFile(path, KRO_ERR_FILE_ACCESS, status);
    if (IsError(status) || content == replacement)
        return;
    const std::string draft = fileCreateTemporary(path.substr(0, path.rfind('/')).c_str(), "");
    ScopeExit removeDraft([&] {
        if (!draft.empty())
            fileRemove(draft.c_str());
    });
    const bool kept = !draft.empty() && fileReplace(draft.c_str(), content) && MoveBeside(draft, path);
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
