#include "User/CameraFile/CameraFileManager.h"

#include "Platform/FileSystem.h"
#include "Shared/Allocation.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/CameraFile/NewStyleCameraFile.h"
#include "User/CameraFile/OldStyleCameraFile.h"

namespace zkvora {
namespace {

constexpr bool kHeaderOnly = true;
constexpr bool kWholeFile = false;

/// The object also comes back after a load that failed; null only when it could not be made.
std::unique_ptr<CameraFile> Load(VORAAcqUnit& unit, const char* name, bool headerOnly, Status& status)
{
    std::unique_ptr<CameraFile> file = CameraFileManager::Open(unit, name, status);
    if (file)
        file->LoadFromDisk(unit, headerOnly, status);
    return file;
}

/// What does not load as a camera file under an interface file's name is most likely an interface file,
/// this camera's or another's. Written over, or set aside where the next file refused there replaces it, it
/// would be lost; so it stays, and the store fails as where no file can be written.
bool HoldsAnotherKindOfFile(const char* name, const std::string& path)
{
    return IsInterfaceFileName(name) && fileKind(path.c_str()) != FileKind::None;
}

void GetHeaderTexts(const CameraFile& file, std::string& manufacturer, std::string& model, Status& status)
{
    file.GetManufacturer(manufacturer, status);
    file.GetModel(model, status);
}

} // namespace

std::unique_ptr<CameraFile> CameraFileManager::Open(const VORAAcqUnit& unit, const char* name, Status& status)
{
    if (IsError(status))
        return nullptr;
    const auto isOldStyle =
        unit.GetBoard().GetAttributeValue<Bool32>(KRO_ATTR_OLDSTYLE_INTERFACE_FILE, status);
    std::unique_ptr<CameraFile> file;
    CatchOutOfMemory(status, [&] {
        std::string path = ResolveDataFilePath(name);
        if (isOldStyle)
            file = std::make_unique<OldStyleCameraFile>(std::move(path));
        else
            file = std::make_unique<NewStyleCameraFile>(std::move(path), status);
    });
    return IsError(status) ? nullptr : std::move(file);
}

void CameraFileManager::LoadCameraConfig(VORAAcqUnit& unit, const char* name, Status& status)
{
    if (const auto file = Load(unit, name, kWholeFile, status))
        file->LoadConfiguration(unit, status);
}

void CameraFileManager::StoreCameraConfig(VORAAcqUnit& unit, const char* name, Status& status)
{
    Store(unit, name, WhatLoads::IsUpdated, status);
}

void CameraFileManager::ReplaceCameraConfig(VORAAcqUnit& unit, const char* name, Status& status)
{
    Store(unit, name, WhatLoads::IsKeptAside, status);
}

void CameraFileManager::Store(VORAAcqUnit& unit, const char* name, WhatLoads whatLoads, Status& status)
{
    std::unique_ptr<CameraFile> file = Open(unit, name, status);
    if (!file)
        return;
    Status loadStatus = 0;
    file->LoadFromDisk(unit, kWholeFile, loadStatus);
    if (IsError(loadStatus)) {
        if (!file->MayBeReplacedAfter(loadStatus))
            return SetError(status, loadStatus);
        if (HoldsAnotherKindOfFile(name, file->GetPath()))
            return SetError(status, KRO_ERR_INVALID_FILE);
        SetAsideRefusedFile(file->GetPath(), status);
        file = Open(unit, name, status);
    } else if (whatLoads == WhatLoads::IsKeptAside) {
        file->KeepCopyOfWhatSavingReplaces();
    }
    if (!file)
        return;
    file->StoreConfiguration(unit, status);
    file->SaveToDisk(status);
}

void CameraFileManager::WriteCameraConfig(VORAAcqUnit& unit, const char* name, Status& status)
{
    if (const auto file = Open(unit, name, status)) {
        file->StoreConfiguration(unit, status);
        file->SaveToDisk(status);
    }
}

void CameraFileManager::AddInterface(VORAAcqUnit& unit, const char* name, Status& status)
{
    if (const auto file = Open(unit, name, status)) {
        file->LoadFromDisk(kWholeFile, status);
        file->AddInterface(unit, status);
        file->StoreConfiguration(unit, status);
        file->SaveToDisk(status);
    }
}

void CameraFileManager::RemoveInterface(VORAAcqUnit& unit, const char* name, Status& status)
{
    if (const auto file = Load(unit, name, kWholeFile, status)) {
        file->RemoveInterface(unit, status);
        file->SaveToDisk(status);
    }
}

bool CameraFileManager::IsInterfaceSupported(VORAAcqUnit& unit, const char* name, bool headerOnly)
{
    Status status = 0;
    const auto file = Load(unit, name, headerOnly, status);
    return !IsError(status) && file->IsInterfaceSupported(unit);
}

void CameraFileManager::GetCameraHeaderInfo(VORAAcqUnit& unit, const char* name, bool upgrade,
                                            uint32_t& supported, std::string& manufacturer,
                                            std::string& model, Status& status)
{
    const auto header = Load(unit, name, kHeaderOnly, status);
    if (!header)
        return;
    supported = header->IsInterfaceSupported(unit);
    GetHeaderTexts(*header, manufacturer, model, status);
    if (!upgrade || header->IsCurrentVersion())
        return;

    Status upgradeStatus = 0;
    const auto upgraded = Load(unit, name, kWholeFile, upgradeStatus);
    if (!upgraded)
        return;
    supported = upgraded->IsInterfaceSupported(unit);
    upgraded->SaveToDisk(upgradeStatus);
    // The upgrade may have made the very section that the header lacked.
    if (status == KRO_ERR_INTERFACE_NOT_IN_FILE) {
        status = upgradeStatus;
        GetHeaderTexts(*upgraded, manufacturer, model, status);
    }
    // The upgrade's other failures leave the header's status, but a window that cannot be fitted is told:
    // a Created unit refuses as it refuses a store, and a unit whose image is not the file's has none to
    // give.
    if (upgradeStatus == KRO_ERR_NOT_INITIALIZED || upgradeStatus == KRO_ERR_WINDOW_OUTSIDE_IMAGE)
        SetError(status, upgradeStatus);
}

void CameraFileManager::GetManufacturerAndModel(VORAAcqUnit& unit, const char* name,
                                                std::string& manufacturer, std::string& model, Status& status)
{
    if (const auto file = Load(unit, name, kHeaderOnly, status))
        GetHeaderTexts(*file, manufacturer, model, status);
}

void CameraFileManager::SetManufacturerAndModel(VORAAcqUnit& unit, const char* name,
                                                const std::string& manufacturer, const std::string& model,
                                                Status& status)
{
    if (const auto file = Load(unit, name, kWholeFile, status)) {
        // The unit's configuration includes its own two texts, so it goes in first.
        file->StoreConfiguration(unit, status);
        file->SetManufacturer(manufacturer, status);
        file->SetModel(model, status);
        file->SaveToDisk(status);
    }
}

void CameraFileManager::GetErrorText(VORAAcqUnit& unit, const char* name, uint32_t* size, char* text,
                                     Status& status)
{
    if (const auto file = Load(unit, name, kWholeFile, status))
        file->GetErrorText(size, text, status);
}

} // namespace zkvora
