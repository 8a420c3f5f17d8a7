/*
 * Builds and walks the tree of camera attributes through C calls. Calls on the tree's structure
 * run under WithTree, and calls on one attribute's own data run under WithList, which reaches it
 * as a CameraActionList. Arguments are checked before either frame is entered. Counts and ids come
 * from separate calls, so a caller asks for the count, allocates, and then fetches the ids, with
 * no edit in between.
 */
#include "User/CameraAttributes/CameraAttributeNumeric.h"
#include "User/CameraAttributes/CameraAttributeString.h"
#include "User/Interface/Configuration/EditingFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

// The kind is found from the object's dynamic type. A string attribute is reported as a list,
// since it holds a set of named values, and a list of actions that is neither kind of attribute is
// reported as other.
uint32_t KindOf(const CameraActionList& list)
{
    if (dynamic_cast<const CameraAttributeString*>(&list))
        return KRO_CAMERA_ATTRIBUTE_LIST;
    return dynamic_cast<const CameraAttributeNumeric*>(&list) ? KRO_CAMERA_ATTRIBUTE_NUMERIC
                                                              : KRO_CAMERA_ATTRIBUTE_OTHER;
}

} // namespace

int32_t zkvorauCameraAttributeNumericCreate(KroSessionId session, const char* name, uint32_t* attribute)
{
    if (AnyNull(name, attribute))
        return KRO_ERR_INVALID_ARGUMENT;
    // The id is stored before the frame returns, so it means something only when the call
    // succeeds.
    return WithTree(session, kEdit, [&](CameraAttributeList& tree, Status& status) {
        *attribute = tree.CreateNumericAttribute(name, status);
    });
}

int32_t zkvorauCameraAttributeStringCreate(KroSessionId session, const char* name, uint32_t* attribute)
{
    if (AnyNull(name, attribute))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithTree(session, kEdit, [&](CameraAttributeList& tree, Status& status) {
        *attribute = tree.CreateStringAttribute(name, status);
    });
}

int32_t zkvorauConnectCameraAttributes(KroSessionId session, uint32_t parent, uint32_t child, uint32_t value)
{
    // A child hangs under one particular value of its parent, and 0 stands for none, so it is
    // refused before the tree is touched.
    if (value == 0)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithTree(session, kEdit, [&](CameraAttributeList& tree, Status& status) {
        tree.ConnectAttributes(parent, child, value, status);
    });
}

int32_t zkvorauCameraAttributeCopy(KroSessionId session, uint32_t attribute, uint32_t* copy)
{
    if (AnyNull(copy))
        return KRO_ERR_INVALID_ARGUMENT;
    // The copy gets an id of its own, which is the handle for renaming or connecting it
    // afterwards.
    return WithTree(session, kEdit, [&](CameraAttributeList& tree, Status& status) {
        *copy = tree.CopyAttribute(attribute, status);
    });
}

int32_t zkvorauCameraAttributeDelete(KroSessionId session, uint32_t attribute)
{
    return WithTree(session, kEdit, [&](CameraAttributeList& tree, Status& status) {
        tree.DeleteAttribute(attribute, status);
    });
}

int32_t zkvorauCameraAttributeSetName(KroSessionId session, uint32_t attribute, const char* name)
{
    if (AnyNull(name))
        return KRO_ERR_INVALID_ARGUMENT;
    // Id 0 is refused here and the address carries no kOrDefault, so a rename applies to an
    // attribute that the caller named.
    if (attribute == 0)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithList<CameraActionList>({session, attribute}, kEdit,
                                      [&](auto& found, Status& status) { found.SetName(name, status); });
}

int32_t zkvorauCameraAttributeGetInfo(KroSessionId session, uint32_t list, uint32_t* nameSize, char* name,
                                      uint32_t* kind)
{
    if (AnyNull(nameSize, kind))
        return KRO_ERR_INVALID_ARGUMENT;
    // Reads with kOrDefault, so the kind may also be that of a list that is no attribute; KindOf
    // then answers other.
    return WithList<CameraActionList>({session, list, kOrDefault}, kAnyState, [&](auto& found) {
        *kind = KindOf(found);
        // Two calls fetch a name. With a null buffer the size is reported with its terminator, so
        // a name of 8 characters gives 9; with a buffer only the text is written, and the buffer
        // must have that size already.
        if (name)
            CopyText(found.GetName(), name);
        else
            *nameSize = LengthOf(found.GetName()) + 1;
    });
}

int32_t zkvorauCameraAttributeGetNumRoots(KroSessionId session, uint32_t* count)
{
    if (AnyNull(count))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithTree(session, kAnyState,
                    [&](CameraAttributeList& tree, Status& status) { *count = tree.GetNumRoots(status); });
}

int32_t zkvorauCameraAttributeGetRootIds(KroSessionId session, uint32_t* ids)
{
    if (AnyNull(ids))
        return KRO_ERR_INVALID_ARGUMENT;
    // No length is passed, so the array must hold as many ids as zkvorauCameraAttributeGetNumRoots
    // reports.
    return WithTree(session, kAnyState,
                    [&](CameraAttributeList& tree, Status& status) { tree.GetRootIds(ids, status); });
}

int32_t zkvorauCameraAttributeGetNumChildren(KroSessionId session, uint32_t attribute, const char* valueName,
                                             uint32_t* count)
{
    if (AnyNull(valueName, count))
        return KRO_ERR_INVALID_ARGUMENT;
    // Counts the children under one value only, which is given by name here, although connecting
    // takes it as a number.
    return WithTree(session, kAnyState, [&](CameraAttributeList& tree, Status& status) {
        *count = static_cast<uint32_t>(tree.GetNumChildren(attribute, valueName, status));
    });
}

int32_t zkvorauCameraAttributeGetChildrenIds(KroSessionId session, uint32_t attribute, const char* valueName,
                                             uint32_t* ids)
{
    if (AnyNull(valueName, ids))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithTree(session, kAnyState, [&](CameraAttributeList& tree, Status& status) {
        // The array must hold the count reported for the same attribute and the same value name;
        // another value may have a different number of children.
        tree.GetChildrenIds(attribute, valueName, ids, status);
    });
}

int32_t zkvorauCameraAttributeGetNumValues(KroSessionId session, uint32_t attribute, uint32_t* count)
{
    if (AnyNull(count))
        return KRO_ERR_INVALID_ARGUMENT;
    // A numeric attribute has no named values, so it succeeds with 0. A list that is no attribute
    // is an error, and its count is left unwritten.
    return WithList<CameraActionList>({session, attribute}, kAnyState, [&](auto& found, Status& status) {
        if (const auto* values = dynamic_cast<const CameraAttributeString*>(&found))
            *count = values->GetNumValues();
        else if (KindOf(found) == KRO_CAMERA_ATTRIBUTE_NUMERIC)
            *count = 0;
        else
            SetError(status, KRO_ERR_INVALID_ARGUMENT);
    });
}
