#include "User/Interface/Configuration/UnitConfiguration.h"

#include "Shared/Allocation.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/CameraFileManager.h"
#include "User/CameraFile/InterfaceFileManager.h"

namespace zkvora {
namespace {

std::string GetCameraFileName(const VORAAcqUnit& unit, Status& status)
{
    constexpr std::array<AttributeId, 4> kByChannel = {KRO_ATTR_CH0_CAMERA_FILE, KRO_ATTR_CH1_CAMERA_FILE,
                                                       KRO_ATTR_CH2_CAMERA_FILE, KRO_ATTR_CH3_CAMERA_FILE};
    if (IsError(status))
        return {};
    const auto channel = unit.GetAttributeValue<uint32_t>(KRO_ATTR_CHANNEL, status);
    if (channel >= kByChannel.size())
        SetError(status, KRO_ERR_INVALID_CHANNEL);
    return IsError(status) ? String() : unit.GetAttributeValue<String>(kByChannel[channel], status);
}

} // namespace

bool RequirePreinitialized(const VORAAcqUnit& unit, Status& status)
{
    if (unit.GetExecutionState() == ExecutionState::Preinitialized)
        return true;
    SetError(status, KRO_ERR_NOT_PREINITIALIZED);
    return false;
}

void LoadInterfaceConfig(VORAAcqUnit& unit, const char* interfaceFile, Status& status)
{
    if (!RequirePreinitialized(unit, status))
        return;
    InterfaceFileManager::LoadInterfaceConfig(unit, interfaceFile, status);
    if (!IsError(status))
        unit.GetBoard().SetAssociatedInterfaceFilename(interfaceFile);
}

void LoadConfiguration(VORAAcqUnit& unit, const char* interfaceFile, Status& status)
{
    if (!RequirePreinitialized(unit, status))
        return;
    unit.ChangeExecutionState(ExecutionState::Created, status);
    unit.ChangeExecutionState(ExecutionState::Preinitialized, status);

    CatchOutOfMemory(status, [&] {
        if (status == KRO_SUCCESS)
            LoadInterfaceConfig(unit, interfaceFile, status);
        const std::string cameraFile = GetCameraFileName(unit, status);
        if (status == KRO_SUCCESS)
            CameraFileManager::LoadCameraConfig(unit, cameraFile.c_str(), status);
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

} // namespace zkvora
