/*
 * Lets callers create, find, move and delete the actions in a camera attribute's list through C
 * calls. Output pointers are checked before the list is looked up, and the work then runs in a
 * lambda under WithList or WithAction. Calls that change a list ask for kEdit, while calls that
 * only read ask for kAnyState.
 */
#include "User/Interface/Configuration/EditingFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

// Shared by the four calls that create an action, which differ in the type and in whether the
// address carries kOrDefault. A null pointer is refused first, so no action comes into being whose
// id could not be handed back.
int32_t CreateAction(const ListAddress& list, CameraActionType type, uint32_t* action)
{
    if (AnyNull(action))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraActionList>(
        list, kEdit, [&](auto& actions, Status& status) { *action = actions.CreateAction(type, status); });
}

} // namespace

int32_t zkvorauCameraActionClockCreate(KroSessionId session, uint32_t list, uint32_t* action)
{
    return CreateAction({session, list}, CameraActionType::Clock, action);
}

int32_t zkvorauCameraActionInterfaceCreate(KroSessionId session, uint32_t list, uint32_t* action)
{
    return CreateAction({session, list}, CameraActionType::Interface, action);
}

int32_t zkvorauCameraActionPGCreate(KroSessionId session, uint32_t list, uint32_t* action)
{
    return CreateAction({session, list, kOrDefault}, CameraActionType::PG, action);
}

int32_t zkvorauCameraActionSerialCreate(KroSessionId session, uint32_t list, uint32_t* action)
{
    return CreateAction({session, list, kOrDefault}, CameraActionType::Serial, action);
}

int32_t zkvorauCameraAttributeGetActionIds(KroSessionId session, uint32_t list, uint32_t* count,
                                           uint32_t* ids)
{
    if (AnyNull(count))
        return KRO_ERR_INVALID_ARGUMENT;
    // The count is written on each call and the ids only when there is an array for them. A caller
    // can thus ask with null ids, allocate that many elements and call again; the array's length
    // is not passed, so it must fit the whole list.
    return WithList<CameraActionList>({session, list, kOrDefault}, kAnyState, [&](auto& actions) {
        *count = actions.GetNumActions();
        if (ids)
            actions.GetActionIds(ids);
    });
}

int32_t zkvorauCameraActionGetType(KroSessionId session, uint32_t list, uint32_t action, uint32_t* type)
{
    if (AnyNull(type))
        return KRO_ERR_INVALID_ARGUMENT;
    // The caller gets the enumerator's number, so renumbering CameraActionType would change what
    // this call reports.
    return WithAction<CameraAction>({session, list, kOrDefault}, action, kAnyState,
                                    [&](auto& found) { *type = static_cast<uint32_t>(found.GetType()); });
}

int32_t zkvorauCameraActionGetIndex(KroSessionId session, uint32_t list, uint32_t action, int32_t* index)
{
    if (AnyNull(index))
        return KRO_ERR_INVALID_ARGUMENT;
    // GetActionIndex takes no status, so what it returns for an action outside the list goes to
    // the caller as the index.
    return WithList<CameraActionList>({session, list, kOrDefault}, kAnyState,
                                      [&](auto& actions) { *index = actions.GetActionIndex(action); });
}

int32_t zkvorauCameraActionMove(KroSessionId session, uint32_t list, uint32_t action, uint32_t index)
{
    // The id stays the caller's handle to the action; the index is only a position, which
    // MoveAction judges through the status.
    return WithList<CameraActionList>({session, list, kOrDefault}, kEdit, [&](auto& actions, Status& status) {
        actions.MoveAction(action, index, status);
    });
}

int32_t zkvorauCameraActionDelete(KroSessionId session, uint32_t list, uint32_t action)
{
    return WithList<CameraActionList>({session, list, kOrDefault}, kEdit,
                                      [&](auto& actions) { actions.DeleteAction(action); });
}
