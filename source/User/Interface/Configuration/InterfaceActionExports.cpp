#include "User/CameraAttributes/CameraActionInterface.h"
#include "User/CameraFile/Description/BoardModels.h"
#include "User/Interface/Configuration/EditingFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

void StoreSetting(const CameraActionInterface& action, uint32_t index, void* value, Status& status)
{
    const uint32_t key = action.GetKey(index, status);
    if (IsError(status))
        return;
    if (const auto text = action.GetSettings().FindAttributeValue<String>(key))
        CopyText(*text, static_cast<char*>(value));
    else
        action.GetSetting(index, value, status);
}

} // namespace

int32_t zkvorauCameraActionInterfaceAddSetting(KroSessionId session, uint32_t list, uint32_t action,
                                               uint32_t key, uint32_t value)
{
    return WithAction<CameraActionInterface>(
        {session, list}, action, kEdit,
        [&](auto& settings, Status& status) { settings.AddSetting(key, value, status); });
}

int32_t zkvorauCameraActionInterfaceAddSettingBool32(KroSessionId session, uint32_t list, uint32_t action,
                                                     uint32_t key, uint32_t value)
{
    return WithAction<CameraActionInterface>(
        {session, list}, action, kEdit, [&](auto& settings, Status& status) {
            settings.AddSettingBool32(key, Bool32::FromWord(value), status);
        });
}

int32_t zkvorauCameraActionInterfaceAddSettingRect(KroSessionId session, uint32_t list, uint32_t action,
                                                   uint32_t key, uint32_t top, uint32_t left, uint32_t height,
                                                   uint32_t width)
{
    const Rect value = Rect::Of({.left = left, .top = top, .width = width, .height = height});
    return WithAction<CameraActionInterface>(
        {session, list}, action, kEdit,
        [&](auto& settings, Status& status) { settings.AddSettingRect(key, value, status); });
}

int32_t zkvorauCameraActionInterfaceAddSettingString(KroSessionId session, uint32_t list, uint32_t action,
                                                     uint32_t key, const char* value)
{
    if (AnyNull(value))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionInterface>(
        {session, list}, action, kEdit,
        [&](auto& settings, Status& status) { settings.AddSettingString(key, value, status); });
}

int32_t zkvorauCameraActionInterfaceAddOldStyleTapPosition(KroSessionId session, uint32_t list,
                                                           uint32_t action, uint32_t tap, uint32_t position)
{
    return WithAction<CameraActionInterface>(
        {session, list}, action, kEdit,
        [&](auto& settings, Status& status) { settings.AddOldStyleTapPosition(tap, position, status); });
}

int32_t zkvorauCameraActionInterfaceAddOldStyleTapIsStacked(KroSessionId session, uint32_t list,
                                                            uint32_t action, uint32_t stacked)
{
    return WithAction<CameraActionInterface>({session, list}, action, kEdit, [&](auto& settings) {
        settings.AddOldStyleTapIsStacked(stacked != 0);
    });
}

int32_t zkvorauCameraActionInterfaceDeleteSetting(KroSessionId session, uint32_t list, uint32_t action,
                                                  uint32_t key)
{
    return WithAction<CameraActionInterface>({session, list}, action, kAnyState,
                                             [&](auto& settings) { settings.DeleteSetting(key); });
}

int32_t zkvorauCameraActionInterfaceGetNumKeys(KroSessionId session, uint32_t list, uint32_t action,
                                               uint32_t* count)
{
    if (AnyNull(count))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionInterface>({session, list}, action, kAnyState,
                                             [&](auto& settings) { *count = settings.GetNumKeys(); });
}

int32_t zkvorauCameraActionInterfaceGetKey(KroSessionId session, uint32_t list, uint32_t action,
                                           uint32_t index, uint32_t* key)
{
    if (AnyNull(key))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionInterface>({session, list}, action, kAnyState,
                                             [&](auto& settings, Status& status) {
                                                 const uint32_t found = settings.GetKey(index, status);
                                                 if (!IsError(status))
                                                     *key = found;
                                             });
}

int32_t zkvorauCameraActionInterfaceGetSetting(KroSessionId session, uint32_t list, uint32_t action,
                                               uint32_t index, void* value)
{
    if (AnyNull(value))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionInterface>(
        {session, list}, action, kAnyState,
        [&](auto& settings, Status& status) { StoreSetting(settings, index, value, status); });
}

int32_t zkvorauCameraActionInterfaceSetInterfaceType(KroSessionId session, uint32_t list, uint32_t action,
                                                     uint32_t type)
{
    return WithAction<CameraActionInterface>({session, list}, action, kAnyState, [&](auto& settings) {
        settings.SetInterfaceType(ExactInterfaceType(type));
    });
}

int32_t zkvorauCameraActionInterfaceGetInterfaceType(KroSessionId session, uint32_t list, uint32_t action,
                                                     uint32_t* type)
{
    if (AnyNull(type))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionInterface>({session, list}, action, kAnyState, [&](auto& settings) {
        *type = settings.GetInterfaceType().type;
    });
}
