#include "User/CameraFile/InterfaceFileDeployment.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Platform/FileSystem.h"
#include "Shared/Allocation.h"
#include "Shared/Globals.h"
#include "User/Board/BoardDirectory.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/CameraFileManager.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/CameraFile/InterfaceFile.h"

#include <zkvora/zkvora.h>

#include <algorithm>

namespace zkvora {
namespace {

std::string FileName(uint32_t number)
{
    return "kro" + std::to_string(number) + "." + Globals::InterfaceFileExt;
}

} // namespace

Status InterfaceFileDeployment::Run()
{
    CatchOutOfMemory(status_, [this] {
        CreateDataPath();
        GatherBoards();
        Match(HasSerialNumber, DeploymentRecord::State::MatchedBySerialNumber);
        Match(SharesInterfaceType, DeploymentRecord::State::MatchedByInterfaceType);
        AssignFreeNumbers();
        for (const DeploymentRecord& board : boards_)
            CreateOrRefreshFile(board);
        RecordActiveFiles();
        ScanDirectory();
    });
    return status_;
}

bool InterfaceFileDeployment::HasSerialNumber(const InterfaceFile& file, const DeploymentRecord& board)
{
    Status status = 0;
    return file.GetSerialNumber(status) == board.serialNumber;
}

bool InterfaceFileDeployment::SharesInterfaceType(const InterfaceFile& file, const DeploymentRecord& board)
{
    Status status = 0;
    return (file.GetInterfaceTypeEx(status) & board.interfaceTypeEx) != 0;
}

// A lack of memory says nothing against a file, so it ends the pass before a good file is replaced.
bool InterfaceFileDeployment::Succeeded(Status attempt)
{
    if (IsOutOfMemory(attempt))
        SetError(status_, attempt);
    return !IsError(attempt);
}

std::unique_ptr<InterfaceFile> InterfaceFileDeployment::TryOpen(const std::string& name)
{
    Status attempt = 0;
    std::unique_ptr<InterfaceFile> file = InterfaceFile::Open(name, attempt);
    return Succeeded(attempt) ? std::move(file) : nullptr;
}

void InterfaceFileDeployment::GatherBoards()
{
    for (const uint32_t serialNumber : GetBoardSerialNumbers(status_)) {
        DeploymentRecord& board = boards_.emplace_back();
        board.serialNumber = serialNumber;
        DescribeBoard(board);
        Status attempt = 0;
        board.activeFile = GetActiveInterfaceFile(serialNumber, attempt);
        Succeeded(attempt);
    }
}

void InterfaceFileDeployment::DescribeBoard(DeploymentRecord& board)
{
    if (const LegacyBoard* legacy = FindLegacyBoard(GetBoardPciId(board.serialNumber, status_))) {
        board.interfaceTypeEx = legacy->interfaceTypeEx;
        board.oldStyle = true;
    } else if (const BoardRef open = VORABoard::OpenBySerialNumber(board.serialNumber, 0, status_)) {
        board.interfaceTypeEx = open->GetAttributeValue<uint32_t>(KRO_ATTR_INTERFACE_TYPE_EX, status_);
        board.oldStyle = open->GetAttributeValue<Bool32>(KRO_ATTR_OLDSTYLE_INTERFACE_FILE, status_);
        open->CloseAcqUnit(open.GetUnitNumber(), true, status_);
    }
}

bool InterfaceFileDeployment::IsNumberFree(uint32_t number) const
{
    return std::ranges::none_of(boards_, [number](const DeploymentRecord& board) {
        return board.state != DeploymentRecord::State::Unassigned && board.fileNumber == number;
    });
}

/// Gives each unassigned board the lowest free number whose file fits it; without a test, any free number.
void InterfaceFileDeployment::Match(Fits fits, DeploymentRecord::State state)
{
    for (DeploymentRecord& board : boards_) {
        for (uint32_t number = 0; number < boards_.size(); ++number) {
            if (board.state != DeploymentRecord::State::Unassigned || !IsNumberFree(number))
                continue;
            const auto file = fits ? TryOpen(FileName(number)) : nullptr;
            if (!fits || (file && fits(*file, board))) {
                board.fileNumber = number;
                board.state = state;
            }
        }
    }
}

void InterfaceFileDeployment::AssignFreeNumbers()
{
    Match(nullptr, DeploymentRecord::State::NeedsNewFile);
}

void InterfaceFileDeployment::CreateOrRefreshFile(const DeploymentRecord& board)
{
    const std::string name = FileName(board.fileNumber);
    if (board.state == DeploymentRecord::State::MatchedByInterfaceType) {
        if (const auto file = InterfaceFile::Open(name, status_)) {
            file->SetSerialNumber(board.serialNumber, status_);
            file->Save(status_);
        }
    }
    if (IsError(status_))
        return;
    if (board.state == DeploymentRecord::State::NeedsNewFile || !IsInterfaceFileValid(board, name))
        CreateFile(board);
}

void InterfaceFileDeployment::CreateFile(const DeploymentRecord& board)
{
    const bool is9533 = board.interfaceTypeEx == kInterfaceTypeEx9533;
    // The new file names the camera file of its number, so a file that names the same loses nothing to it.
    const std::string cameraFile =
        InterfaceFile::NumberedCameraFile(FileName(board.fileNumber)).value_or(Globals::DefaultCameraFile);
    // The file that is created is written anew in any case.
    InterfaceFile::KeepCopyUnlessItNames(FileName(board.fileNumber), board.serialNumber,
                                         InterfaceFile::PortCameraFile{0, cameraFile}, status_);
    const auto file = InterfaceFile::Create(FileName(board.fileNumber), board.oldStyle, status_, is9533);
    if (!file)
        return;
    file->SetSerialNumber(board.serialNumber, status_);
    const bool hasUnits = board.interfaceTypeEx != 0 && !is9533;
    if (hasUnits)
        file->ReadFromAllPorts(
            [&](uint32_t port) { return VORABoard::OpenBySerialNumber(board.serialNumber, port, status_); },
            status_);
    const bool namesOwnCameraFile = hasUnits && file->NameOwnCameraFile();
    file->Save(status_);
    if (namesOwnCameraFile && !IsError(status_))
        CreateMissingCameraFile(board, *file);
}

// Without it the interface would not open. The default interface's fallback does the same for "kro0.zcd".
void InterfaceFileDeployment::CreateMissingCameraFile(const DeploymentRecord& board,
                                                      const InterfaceFile& file)
{
    Status attempt = 0;
    const std::string cameraFile = file.GetCameraFileName(0, attempt);
    if (IsError(attempt) || fileExists(ResolveDataFilePath(cameraFile, attempt).c_str()))
        return;
    if (const BoardRef open = VORABoard::OpenBySerialNumber(board.serialNumber, 0, attempt)) {
        open.GetAcqUnit().ChangeExecutionState(ExecutionState::Initialized, attempt);
        CameraFileManager::StoreCameraConfig(open.GetAcqUnit(), cameraFile.c_str(), attempt);
        open->CloseAcqUnit(open.GetUnitNumber(), true, attempt);
    }
    Succeeded(attempt);
}

// The open comes back into the manager on this thread, where it finds a deployment under way and goes on.
// It takes no fallback during a deployment, so an open that succeeds has opened the camera of the file's
// serial number.
bool InterfaceFileDeployment::IsInterfaceFileValid(const DeploymentRecord& board, const std::string& name)
{
    const auto file = TryOpen(name);
    uint32_t interfaceId = 0;
    if (!file || !HasSerialNumber(*file, board) || !Succeeded(kroInterfaceOpen(name.c_str(), &interfaceId)))
        return false;
    kroClose(interfaceId, true);
    return true;
}

void InterfaceFileDeployment::RecordActiveFiles()
{
    // The choices are made before the registry is emptied, so that a failure on the way loses none of them.
    for (DeploymentRecord& board : boards_) {
        if (IsError(status_))
            return;
        if (board.activeFile.empty() || !IsInterfaceFileValid(board, board.activeFile))
            board.activeFile = FileName(board.fileNumber);
    }
    Kernel::DeleteRegistryKey(Globals::InterfacesRegKey, status_);
    for (const DeploymentRecord& board : boards_) {
        if (status_ == KRO_SUCCESS)
            SetActiveInterfaceFile(board.serialNumber, board.activeFile, status_);
    }
}

/// Gives each file without a serial number that of the first board of its kind.
void InterfaceFileDeployment::ScanDirectory()
{
    if (IsError(status_) || std::ranges::count(boards_, 0u, &DeploymentRecord::serialNumber) != 0)
        return;
    for (const std::string& name : InterfaceFile::ListNames(status_)) {
        const auto file = InterfaceFile::Open(name, status_);
        if (!file || file->GetSerialNumber(status_) != 0)
            continue;
        const auto board = std::ranges::find_if(
            boards_, [&](const DeploymentRecord& record) { return SharesInterfaceType(*file, record); });
        if (board != boards_.end()) {
            file->SetSerialNumber(board->serialNumber, status_);
            file->Save(status_);
        }
    }
}

} // namespace zkvora
