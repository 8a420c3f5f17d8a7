#include "User/CameraFile/InterfaceFileManager.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "Shared/Globals.h"
#include "Shared/LoadStatus.h"
#include "Shared/ModuleStatic.h"
#include "Shared/ScopeExit.h"
#include "Shared/Sync.h"
#include "Shared/Text.h"
#include "User/Board/BoardDirectory.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/InterfaceFile.h"
#include "User/CameraFile/InterfaceFileDeployment.h"

#include <algorithm>

namespace zkvora {
namespace {

struct ManagerState {
    ReentrantMutex lock{LoadStatus()};
    /// Of the usable files, as the last refresh found them.
    std::vector<std::string> names;
    bool deployingInterfaceFiles = false;
};

ZKVORA_MODULE_STATIC ManagerState fileManager;

/// Whether there are boards, and all of them are legacy boards. Their files are deployed anew every time.
bool AreAllBoardsSupported()
{
    Status status = 0;
    bool allLegacy = false;
    CatchOutOfMemory(status, [&] {
        const std::vector<uint32_t> boards = GetBoardSerialNumbers(status);
        allLegacy = !boards.empty() && std::ranges::all_of(boards, [&](uint32_t serialNumber) {
            return FindLegacyBoard(GetBoardPciId(serialNumber, status)) != nullptr;
        });
    });
    return allLegacy && !IsError(status);
}

void RefreshNames()
{
    Status dropped = 0;
    std::vector<std::string> names = InterfaceFile::ListNames(dropped);
    std::erase_if(names, [](const std::string& name) {
        Status status = 0;
        return !InterfaceFile::Open(name, status);
    });
    fileManager.names = std::move(names);
}

std::unique_ptr<InterfaceFile> DeployAndOpen(const char* name, Status& status)
{
    InterfaceFileManager::DeployInterfaceFiles(status);
    return InterfaceFile::Open(name, status);
}

// The other ports get the values of a fresh board of the same type, which needs no device. It is opened
// under the session's board, the one exception of the lock order: a board that this thread has just made is
// held meanwhile only by a caller that named its id by chance, which waits for no older board
// (docs/architecture.md).
std::unique_ptr<InterfaceFile> CreateFileFor(const VORABoard& board, const char* name, Status& status)
{
    const bool withSettings = board.GetAttributeValue<Bool32>(KRO_ATTR_OLDSTYLE_INTERFACE_FILE, status);
    const auto type = board.GetAttributeValue<uint32_t>(KRO_ATTR_INTERFACE_TYPE, status);
    std::unique_ptr<InterfaceFile> file = InterfaceFile::Create(name, withSettings, status, false);
    if (file)
        file->ReadFromAllPorts(
            [&](uint32_t port) { return VORABoard::OpenByInterfaceType(type, port, status); }, status);
    return file;
}

/// `anew` for a file whose content is not to outlast the store.
void StoreInto(VORAAcqUnit& unit, const char* name, bool anew, Status& status)
{
    Status openStatus = 0;
    std::unique_ptr<InterfaceFile> file = anew ? nullptr : InterfaceFile::Open(name, openStatus);
    if (IsOutOfMemory(openStatus))
        return SetError(status, openStatus);
    if (!file)
        file = CreateFileFor(unit.GetBoard(), name, status);
    if (!file)
        return;
    // The file names the unit's own camera file, which is where the unit's settings are stored.
    file->ReadFromUnit(unit, status);
    file->Save(status);
}

} // namespace

void InterfaceFileManager::DeployInterfaceFiles(Status& status)
{
    const SyncLock guard(fileManager.lock);
    if (fileManager.deployingInterfaceFiles)
        return;
    Status dropped = 0;
    const bool isFirst = !Kernel::AreInterfaceFilesDeployed(dropped) && !IsError(dropped);
    if (!isFirst && !AreAllBoardsSupported())
        return;

    fileManager.deployingInterfaceFiles = true;
    const ScopeExit finish([] { fileManager.deployingInterfaceFiles = false; });
    Kernel::SetInterfaceFilesDeployed(true, dropped);
    if (IsOutOfMemory(InterfaceFileDeployment().Run())) {
        Kernel::SetInterfaceFilesDeployed(false, dropped);
        SetError(status, KRO_ERR_OUT_OF_MEMORY);
    }
}

bool InterfaceFileManager::IsDeployingOnThisThread()
{
    const SyncLock guard(fileManager.lock);
    return fileManager.deployingInterfaceFiles;
}

std::string InterfaceFileManager::QueryNames(uint32_t index, Status& status)
{
    if (!IsError(status))
        DeployInterfaceFiles(status);
    if (IsError(status))
        return {};
    const SyncLock guard(fileManager.lock);
    if (index == 0)
        RefreshNames();
    if (index < fileManager.names.size())
        return fileManager.names[index];
    SetError(status, KRO_ERR_NO_MORE_INTERFACES);
    return {};
}

void InterfaceFileManager::StoreInterfaceConfig(VORAAcqUnit& unit, const char* name, Status& status)
{
    StoreInto(unit, name, false, status);
}

void InterfaceFileManager::LoadInterfaceConfig(VORAAcqUnit& unit, const char* name, Status& status)
{
    if (const auto file = InterfaceFile::Open(name, status))
        file->ApplyToUnit(unit, status);
}

void InterfaceFileManager::ReplaceInterfaceConfig(VORAAcqUnit& unit, const char* name,
                                                  const std::string& cameraFile, Status& status)
{
    const auto serialNumber = unit.GetBoard().GetAttributeValue<uint32_t>(KRO_ATTR_GETSERIAL, status);
    const auto port = static_cast<int32_t>(unit.GetNumber());
    const bool anew = InterfaceFile::KeepCopyUnlessItNames(
        name, serialNumber, InterfaceFile::PortCameraFile{port, cameraFile}, status);
    if (!IsError(status))
        StoreInto(unit, name, anew, status);
}

uint32_t InterfaceFileManager::GetInterfaceTypeEx(const char* name, Status& status)
{
    const auto file = DeployAndOpen(name, status);
    return file ? file->GetInterfaceTypeEx(status) : 0;
}

uint32_t InterfaceFileManager::GetSerialNumber(const char* name, Status& status)
{
    const auto file = DeployAndOpen(name, status);
    return file ? file->GetSerialNumber(status) : 0;
}

void InterfaceFileManager::SetSerialNumber(const char* name, uint32_t serialNumber, Status& status)
{
    if (const auto file = DeployAndOpen(name, status)) {
        file->SetSerialNumber(serialNumber, status);
        file->Save(status);
    }
}

std::string InterfaceFileManager::GetCameraFile(const char* name, uint32_t port, Status& status)
{
    const auto file = DeployAndOpen(name, status);
    return file ? file->GetCameraFileName(static_cast<int32_t>(port), status) : std::string();
}

std::string InterfaceFileManager::GetOwnCameraFile(uint32_t serialNumber, uint32_t port,
                                                   std::string_view passedOver)
{
    Status status = 0;
    const std::string active = GetActiveInterfaceFile(serialNumber, status);
    const bool passOver = active.empty() || EqualsIgnoringCase(active, passedOver);
    const auto file = passOver ? nullptr : InterfaceFile::Open(active, status);
    const bool isOwn = file && file->GetSerialNumber(status) == serialNumber;
    std::string named = isOwn ? file->GetCameraFileName(static_cast<int32_t>(port), status) : "";
    if (IsOutOfMemory(status))
        throw std::bad_alloc();
    if (!IsError(status) && !named.empty())
        return named;

    // The registry may still hold what an earlier start recorded, whose file is now another camera's. A file
    // that is gone or names none still tells the camera's number.
    const std::optional<std::string> numbered =
        file && !isOwn ? std::nullopt : InterfaceFile::NumberedCameraFile(active);
    return numbered.value_or(Globals::DefaultCameraFile);
}

} // namespace zkvora
