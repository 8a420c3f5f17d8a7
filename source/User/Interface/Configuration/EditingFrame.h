// The frame of the exports that read and edit camera attributes and actions. After the export has checked
// its pointers, it checks the session, the unit's state, the object's id and the object's class, in that
// order. An operation takes the object, and the status too if it can fail.
#pragma once

#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/Interface/ExportFrame.h"

#include <string>

namespace zkvora {

enum class Needs { AnyState, Preinitialized };
inline constexpr Needs kAnyState = Needs::AnyState;
inline constexpr Needs kEdit = Needs::Preinitialized;

struct ListAddress {
    uint32_t session;
    uint32_t id;
    bool zeroIsDefault = false; ///< Whether the id 0 names the unit's default actions, or nothing.
};
inline constexpr bool kOrDefault = true;

int32_t WithTree(uint32_t session, Needs needs, FunctionRef<void(CameraAttributeList&, Status&)> operation);

/// The list is null when the id names none.
int32_t WithListOrNull(const ListAddress& address, Needs needs,
                       FunctionRef<void(CameraActionList*, Status&)> operation);

template <class Kind, class Found, class Operation>
void RunOnFound(Found* found, const Operation& operation, Status& status)
{
    Kind* const object = dynamic_cast<Kind*>(found);
    if (!object)
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
    else if constexpr (std::invocable<Operation, Kind&, Status&>)
        operation(*object, status);
    else
        operation(*object);
}

template <class Kind, class Operation>
int32_t WithList(const ListAddress& address, Needs needs, const Operation& operation)
{
    return WithListOrNull(address, needs, [&](CameraActionList* list, Status& status) {
        RunOnFound<Kind>(list, operation, status);
    });
}

template <class Kind, class Operation>
int32_t WithAction(const ListAddress& address, uint32_t action, Needs needs, const Operation& operation)
{
    return WithListOrNull(address, needs, [&](CameraActionList* list, Status& status) {
        RunOnFound<Kind>(list ? list->FindActionFromId(action) : nullptr, operation, status);
    });
}

// Text outputs carry no size: the caller has asked for the length first.

uint32_t LengthOf(const std::string& text);
void CopyText(const std::string& text, char* buffer);
/// The length always, and the text unless the buffer is null.
void StoreText(const std::string& text, uint32_t& length, char* buffer);

} // namespace zkvora
