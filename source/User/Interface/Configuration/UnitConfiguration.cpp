#include "User/Interface/Configuration/UnitConfiguration.h"

#include "Platform/FileSystem.h"
#include "Shared/Allocation.h"
#include "Shared/Globals.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/CameraFileManager.h"
#include "User/CameraFile/CameraSettingsBackup.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/CameraFile/InterfaceFileManager.h"

#include <optional>

namespace zkvora {
namespace {

constexpr std::array<AttributeId, 4> kCameraFileByChannel = {
    KRO_ATTR_CH0_CAMERA_FILE, KRO_ATTR_CH1_CAMERA_FILE, KRO_ATTR_CH2_CAMERA_FILE, KRO_ATTR_CH3_CAMERA_FILE};

/// The attribute that names the camera file of the unit's channel; 0 with an error.
AttributeId CameraFileAttribute(const VORAAcqUnit& unit, Status& status)
{
    if (IsError(status))
        return 0;
    const auto channel = unit.GetAttributeValue<uint32_t>(KRO_ATTR_CHANNEL, status);
    if (channel >= kCameraFileByChannel.size())
        SetError(status, KRO_ERR_INVALID_CHANNEL);
    return IsError(status) ? 0 : kCameraFileByChannel[channel];
}

std::string GetCameraFileName(const VORAAcqUnit& unit, Status& status)
{
    const AttributeId attribute = CameraFileAttribute(unit, status);
    return IsError(status) ? String() : unit.GetAttributeValue<String>(attribute, status);
}

/// The camera-file names can be set only before the unit is used, so it goes back that far for it.
void NameCameraFile(VORAAcqUnit& unit, const std::string& cameraFile, Status& status)
{
    const AttributeId attribute = CameraFileAttribute(unit, status);
    unit.ChangeExecutionState(ExecutionState::Preinitialized, status);
    if (!IsError(status))
        unit.SetAttributeValue<String>(attribute, cameraFile, status);
    unit.ChangeExecutionState(ExecutionState::Initialized, status);
}

/// A link in the place of a file that the defaults are written to, which leads out of the data directory, is
/// set aside, so that the file takes its name and what the link names stays as it was.
void SetAsideLinkLeadingOut(std::string_view name, Status& status)
{
    const std::string path = ResolveDataFilePath(name);
    if (fileKind(path.c_str()) == FileKind::Link && !LiesInDataDirectory(name))
        SetAsideRefusedFile(path, status);
}

/// The camera file that took the unit's defaults: the one that the unit names or, when that one cannot be
/// written (a directory, a device, a name in a folder that is missing, an interface file's name) or lies
/// outside the data directory, the initial one. The defaults are written only in the data directory.
std::string StoreDefaultCameraFile(VORAAcqUnit& unit, Status& status)
{
    std::string named = GetCameraFileName(unit, status);
    if (IsError(status))
        return named;
    // Under an interface file's name, the defaults would take the place of the very interface file that is
    // written next, or of another camera's, whether or not one is there yet. A file elsewhere, which an
    // interface file may name by any path, is another's: a copy of it or the defaults in its place would
    // be written where the module keeps nothing.
    if (!IsInterfaceFileName(named) && LiesInDataDirectory(named)) {
        CameraFileManager::ReplaceCameraConfig(unit, named.c_str(), status);
        if (!IsError(status) || IsOutOfMemory(status) || named == Globals::DefaultCameraFile)
            return named;
        status = KRO_SUCCESS;
    }
    NameCameraFile(unit, Globals::DefaultCameraFile, status);
    SetAsideLinkLeadingOut(Globals::DefaultCameraFile, status);
    CameraFileManager::ReplaceCameraConfig(unit, Globals::DefaultCameraFile, status);
    return Globals::DefaultCameraFile;
}

/// Makes the file the one that a reset goes back to, once it has loaded.
void ApplyInterfaceFile(VORAAcqUnit& unit, const char* interfaceFile, Status& status)
{
    InterfaceFileManager::LoadInterfaceConfig(unit, interfaceFile, status);
    if (!IsError(status))
        unit.GetBoard().SetAssociatedInterfaceFilename(interfaceFile);
}

/// LoadConfiguration, brought up to `after`; a refusal, on the way up too, leaves the unit and the interface
/// file that a reset goes back to as they were.
void ReloadConfigurationUpTo(VORAAcqUnit& unit, const char* interfaceFile, ExecutionState after,
                             Status& status)
{
    if (!RequirePreinitialized(unit, status))
        return;
    VORABoard& board = unit.GetBoard();
    const std::string associated = board.GetAssociatedInterfaceFilename();
    LoadOrRestore(unit, after, status, [&] { LoadConfiguration(unit, interfaceFile, status); });
    if (IsError(status))
        board.SetAssociatedInterfaceFilename(associated);
}

/// Steps a unit that was stepped down to Created up to Preinitialized, where it is given `cameraFile`, when
/// there is one, in place of the camera file that its interface file names.
void LeaveCreated(VORAAcqUnit& unit, const std::optional<std::string>& cameraFile, Status& status)
{
    if (unit.GetExecutionState() != ExecutionState::Created)
        return;
    unit.ChangeExecutionState(ExecutionState::Preinitialized, status);
    if (cameraFile && unit.GetExecutionState() == ExecutionState::Preinitialized)
        unit.SetAttributeValue<String>(KRO_ATTR_CH0_CAMERA_FILE, *cameraFile, status);
}

} // namespace

void LoadOrRestore(VORAAcqUnit& unit, ExecutionState after, Status& status, FunctionRef<void()> load)
{
    std::optional<CameraSettingsBackup> backup;
    CatchOutOfMemory(status, [&] { backup.emplace(unit, status); });
    // A backup that could not be taken whole has changed nothing, and nothing is loaded: were it put back,
    // the part of it that was taken would change what it did not cover.
    if (IsError(status))
        backup.reset();
    else
        CatchOutOfMemory(status, load);
    if (backup)
        backup->Settle(unit, !IsError(status));
    RunRegardless(status, [&](Status& own) { unit.ChangeExecutionState(after, own); });
    if (!IsError(status) || !backup)
        return;
    RunRegardless(status, [&](Status& own) {
        unit.ChangeExecutionState(ExecutionState::Preinitialized, own);
        CatchOutOfMemory(own, [&] { backup->Restore(unit, own); });
        unit.ChangeExecutionState(after, own);
    });
}

bool RequirePreinitialized(const VORAAcqUnit& unit, Status& status)
{
    if (unit.GetExecutionState() == ExecutionState::Preinitialized)
        return true;
    SetError(status, KRO_ERR_NOT_PREINITIALIZED);
    return false;
}

void LoadInterfaceConfig(VORAAcqUnit& unit, const char* interfaceFile, Status& status)
{
    if (RequirePreinitialized(unit, status))
        LoadOrRestore(unit, ExecutionState::Preinitialized, status,
                      [&] { ApplyInterfaceFile(unit, interfaceFile, status); });
}

void LoadConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status)
{
    if (!RequirePreinitialized(unit, status))
        return;
    unit.ChangeExecutionState(ExecutionState::Created, status);
    unit.ChangeExecutionState(ExecutionState::Preinitialized, status);

    CatchOutOfMemory(status, [&] {
        if (status == KRO_SUCCESS)
            ApplyInterfaceFile(unit, interfaceFile, status);
        const std::string cameraFile = GetCameraFileName(unit, status);
        if (status == KRO_SUCCESS)
            CameraFileManager::LoadCameraConfig(unit, cameraFile.c_str(), status);
    });
}

void ReloadConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status)
{
    ReloadConfigurationUpTo(unit, interfaceFile, ExecutionState::Preinitialized, status);
}

// The way up from Created names the camera file that the interface file names, before that file is in
// force. So the name that the unit would have were the file to name none is taken before anything changes,
// and given on each way up: memory that runs out leaves the unit Created, or with that name.
void ResetConfiguration(VORAAcqUnit& unit, Status& status)
{
    const std::string interfaceFile = unit.GetBoard().GetAssociatedInterfaceFilename();
    std::optional<std::string> unloadedCameraFile;
    if (!interfaceFile.empty() && unit.GetExecutionState() == ExecutionState::Created)
        unloadedCameraFile = unit.GetBoard().GetOwnCameraFile(unit.GetNumber(), interfaceFile);
    LeaveCreated(unit, unloadedCameraFile, status);
    unit.ChangeExecutionState(ExecutionState::Preinitialized, status);
    if (!interfaceFile.empty())
        RunRegardless(status, [&](Status& own) {
            ReloadConfigurationUpTo(unit, interfaceFile.c_str(), ExecutionState::Initialized, own);
        });
    RunRegardless(status, [&](Status& own) {
        LeaveCreated(unit, unloadedCameraFile, own);
        unit.ChangeExecutionState(ExecutionState::Initialized, own);
    });
}

void StoreConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status)
{
    CatchOutOfMemory(status, [&] {
        RunRegardless(status, [&](Status& own) {
            InterfaceFileManager::StoreInterfaceConfig(unit, interfaceFile, own);
        });
        RunRegardless(status, [&](Status& own) {
            const std::string cameraFile = GetCameraFileName(unit, own);
            if (!IsError(own))
                CameraFileManager::StoreCameraConfig(unit, cameraFile.c_str(), own);
        });
    });
}

// The camera file goes first, so that the interface file names the one that was written. Each file whose
// settings the defaults replace is kept beside first, whoever stored them.
void StoreDefaultConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status)
{
    CatchOutOfMemory(status, [&] {
        Status cameraStatus = KRO_SUCCESS;
        const std::string cameraFile = StoreDefaultCameraFile(unit, cameraStatus);
        if (IsOutOfMemory(cameraStatus))
            return SetError(status, cameraStatus);
        SetAsideLinkLeadingOut(interfaceFile, status);
        InterfaceFileManager::ReplaceInterfaceConfig(unit, interfaceFile, cameraFile, status);
        MergeStatus(status, cameraStatus);
    });
}

} // namespace zkvora
