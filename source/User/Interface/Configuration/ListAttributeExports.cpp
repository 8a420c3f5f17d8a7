#include "User/Board/VORAAcqUnit.h"
#include "User/CameraAttributes/CameraAttributeString.h"
#include "User/CameraAttributes/TicketContainers.h"
#include "User/Interface/Configuration/EditingFrame.h"

#include <zkvora/private.h>

#include <typeinfo>

using namespace zkvora;
using namespace zkvora::Tickets;

namespace {

Owned<CameraActionList>& DetachedCopiesOf(const CameraActionList& member)
{
    return member.GetUnit()->GetCameraAttributes().GetDetachedCopies();
}

/// A copy's handle is its id, so the caller's word already names the new value.
void AddDetachedCopy(CameraAttributeString& attribute, uint32_t handle, Status& status)
{
    Owned<CameraActionList>& copies = DetachedCopiesOf(attribute);
    const CameraActionList* const copy = Find(copies, handle);
    // The copy of a whole attribute could not be written as a value.
    if (!copy || typeid(*copy) != typeid(CameraActionList))
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);

    const auto slot = copies.begin() + (Locate(copies, handle) - copies.cbegin());
    attribute.AddValue(std::move(*slot), status);
    if (!IsError(status))
        copies.erase(slot);
}

void DeleteDetachedCopy(CameraAttributeList& tree, uint32_t handle, Status& status)
{
    if (handle != 0 && !Find(tree.GetDetachedCopies(), handle))
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    Delete(tree.GetDetachedCopies(), handle);
}

/// The name is copied first, so that nothing can fail between moving the children and renaming their value.
void RenameValue(CameraAttributeList& tree, uint32_t attribute, uint32_t value, std::string name,
                 Status& status)
{
    CameraActionList* const found = tree.FindActionListFromId(value);
    if (!found)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    tree.SetValueName(attribute, value, name, status);
    if (!IsError(status))
        found->TakeName(std::move(name));
}

} // namespace

int32_t zkvorauCameraAttributeGetValueIds(KroSessionId session, uint32_t attribute, uint32_t* ids)
{
    if (AnyNull(ids))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeString>({session, attribute}, kAnyState,
                                           [&](auto& values) { values.GetValueIds(ids); });
}

int32_t zkvorauCameraAttributeStringCreateValue(KroSessionId session, uint32_t attribute, const char* name,
                                                uint32_t* value)
{
    if (AnyNull(name, value))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeString>({session, attribute}, kEdit, [&](auto& values, Status& status) {
        *value = values.CreateValue(name, status);
    });
}

int32_t zkvorauCameraAttributeStringValueSetName(KroSessionId session, uint32_t attribute, uint32_t value,
                                                 const char* name)
{
    if (AnyNull(name))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithTree(session, kEdit, [&](CameraAttributeList& tree, Status& status) {
        RenameValue(tree, attribute, value, name, status);
    });
}

int32_t zkvorauCameraAttributeStringCopyValue(KroSessionId session, uint32_t value, uint32_t* handle)
{
    if (AnyNull(handle))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraActionList>({session, value}, kEdit, [&](auto& original, Status& status) {
        *handle = Append(DetachedCopiesOf(original), original.Clone(original.GetUnit(), status), status);
    });
}

int32_t zkvorauCameraAttributeStringValueAdd(KroSessionId session, uint32_t attribute, uint32_t* handle)
{
    if (AnyNull(handle))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeString>({session, attribute}, kEdit, [&](auto& values, Status& status) {
        AddDetachedCopy(values, *handle, status);
    });
}

int32_t zkvorauCameraAttributeStringDeleteValue(KroSessionId session, uint32_t attribute, uint32_t value)
{
    if (attribute == 0)
        return WithTree(session, kEdit, [&](CameraAttributeList& tree, Status& status) {
            DeleteDetachedCopy(tree, value, status);
        });
    return WithList<CameraAttributeString>({session, attribute}, kEdit,
                                           [&](auto& values) { values.DeleteValue(value); });
}

int32_t zkvorauCameraAttributeStringSetCurrent(KroSessionId session, uint32_t attribute, const char* name)
{
    if (AnyNull(name))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeString>(
        {session, attribute}, kEdit, [&](auto& values, Status& status) { values.SetCurrent(name, status); });
}

int32_t zkvorauCameraAttributeStringGetCurrent(KroSessionId session, uint32_t attribute, uint32_t* length,
                                               char* name)
{
    if (AnyNull(length))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeString>({session, attribute}, kAnyState, [&](auto& values) {
        StoreText(values.GetCurrent(), *length, name);
    });
}

int32_t zkvorauCameraAttributeStringSetDefault(KroSessionId session, uint32_t attribute, const char* name)
{
    if (AnyNull(name))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeString>(
        {session, attribute}, kEdit, [&](auto& values, Status& status) { values.SetDefault(name, status); });
}

int32_t zkvorauCameraAttributeStringGetDefault(KroSessionId session, uint32_t attribute, uint32_t* length,
                                               char* name)
{
    if (AnyNull(length))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraAttributeString>({session, attribute}, kAnyState, [&](auto& values) {
        StoreText(values.GetDefault(), *length, name);
    });
}
