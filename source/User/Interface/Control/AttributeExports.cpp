// Reading, writing and describing attributes by id.

#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/host.h>
#include <zkvora/private.h>

#include <algorithm>
#include <cstdarg>

using namespace zkvora;

namespace {

constexpr FrameOptions kDescribing{.unknownId = KRO_ERR_INVALID_HANDLE};
/// The key lists come from the default tables, which a unit stepped down to Created still has.
constexpr FrameOptions kDescribingInAnyState{.unknownId = KRO_ERR_INVALID_HANDLE, .acceptCreated = true};

/// The board serves an id that both it and the unit have.
Attribute* LookupAttribute(const BoardRef& board, AttributeId id)
{
    Attribute* const ofBoard = board->GetAttributeMap().Find(id);
    return ofBoard ? ofBoard : board.GetAcqUnit().GetAttributeMap().Find(id);
}

/// The board's attributes are the board's in every state of the unit. A unit that was stepped down to Created
/// has none of its own, so there every id that the board lacks is unknown.
int32_t WithAttribute(uint32_t id, AttributeId attributeId, Access access,
                      FunctionRef<void(Attribute&, Status&)> operation, FrameOptions options = {})
{
    options.acceptCreated = true;
    return WithBoard(
        id, access,
        [&](BoardRef& board, Status& status) {
            Attribute* const attribute = LookupAttribute(board, attributeId);
            if (!attribute)
                return SetError(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
            operation(*attribute, status);
        },
        options);
}

void GetAttributeValue(const Attribute& attribute, void* value, Status& status)
{
    if (!value)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    attribute.GetAsVoidPtr(value, status);
}

template <class T>
void SetAttributeTo(Attribute& attribute, T value, Status& status)
{
    attribute.SetFromVoidPtr(&value, status);
}

bool IsWord(AttributeType type)
{
    return type == AttributeType::U32 || type == AttributeType::Bool32;
}

void SetFromArgument(Attribute& attribute, std::va_list& arguments, Status& status)
{
    const AttributeType type = attribute.GetAttributeType();
    if (IsWord(type))
        SetAttributeTo(attribute, va_arg(arguments, uint32_t), status);
    else if (type == AttributeType::Double)
        SetAttributeTo(attribute, va_arg(arguments, double), status);
    else if (type == AttributeType::U64)
        SetAttributeTo(attribute, va_arg(arguments, uint64_t), status);
    else
        attribute.SetFromVoidPtr(va_arg(arguments, const void*), status);
}

template <class T, class Getter>
int32_t GetAttributeInfo(uint32_t id, AttributeId attributeId, T* output, Getter getter)
{
    if (!output)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAttribute(
        id, attributeId, Access::Read,
        [&](Attribute& attribute, Status&) { *output = static_cast<T>((attribute.*getter)()); }, kDescribing);
}

std::set<uint32_t> GetAvailableKeys(const VORABoard& board, uint32_t accessMask, Status& status)
{
    const AttributeColumn column[] = {board.GetDefaultAttributeEntry()};
    std::set<uint32_t> ids;
    GetFilteredKeys(column, ids, accessMask, status);
    if (IsError(status))
        ids.clear();
    return ids;
}

/// The getters refuse a null value before they refuse an id that is not open.
FrameOptions GetterOptions(const void* value)
{
    return {.unknownId = value ? KRO_ERR_INVALID_INTERFACE : KRO_ERR_INVALID_ARGUMENT};
}

} // namespace

int32_t kroGetAttribute(KroInterfaceId id, uint32_t attribute, void* value)
{
    return WithAttribute(
        id, attribute, Access::Read,
        [&](Attribute& found, Status& status) { GetAttributeValue(found, value, status); },
        GetterOptions(value));
}

int32_t kroGetAttribute_FD(KroInterfaceId id, uint32_t attribute, void* value)
{
    return WithAttribute(
        id, attribute, Access::Read,
        [&](Attribute& found, Status& status) {
            if (!value || found.GetAttributeType() != AttributeType::Bool32)
                return GetAttributeValue(found, value, status);
            uint32_t word = 0;
            found.GetAsVoidPtr(&word, status);
            *static_cast<uint8_t*>(value) = word != 0;
        },
        GetterOptions(value));
}

int32_t kroSetAttribute(KroInterfaceId id, uint32_t attribute, uintptr_t value)
{
    return WithAttribute(id, attribute, Access::Write, [&](Attribute& found, Status& status) {
        if (IsAddress(attribute))
            SetAttributeTo<tUPtr>(found, value, status);
        else if (IsWord(found.GetAttributeType()))
            SetAttributeTo(found, static_cast<uint32_t>(value), status);
        else
            found.SetFromVoidPtr(reinterpret_cast<const void*>(value), status);
    });
}

int32_t kroSetAttribute2(KroInterfaceId id, uint32_t attribute, ...)
{
    std::va_list arguments;
    va_start(arguments, attribute);
    const int32_t result = WithAttribute(id, attribute, Access::Write, [&](Attribute& found, Status& status) {
        SetFromArgument(found, arguments, status);
    });
    va_end(arguments);
    return result;
}

int32_t kroSetAttributeFromVoidPtr(KroInterfaceId id, uint32_t attribute, const void* value)
{
    return WithAttribute(id, attribute, Access::Write,
                         [&](Attribute& found, Status& status) { found.SetFromVoidPtr(value, status); });
}

int32_t kroSetAttribute_FD(KroInterfaceId id, uint32_t attribute, const void* value)
{
    return WithAttribute(id, attribute, Access::Write, [&](Attribute& found, Status& status) {
        if (value && found.GetAttributeType() == AttributeType::Bool32)
            SetAttributeTo<uint32_t>(found, *static_cast<const uint8_t*>(value), status);
        else
            found.SetFromVoidPtr(value, status);
    });
}

int32_t zkvorauGetAttributeType(KroInterfaceId id, uint32_t attribute, uint32_t* type)
{
    return GetAttributeInfo(id, attribute, type, &Attribute::GetAttributeType);
}

int32_t zkvorauGetAttributeName(KroInterfaceId id, uint32_t attribute, const char** name)
{
    return GetAttributeInfo(id, attribute, name, &Attribute::GetName);
}

int32_t zkvorauGetAttributeDisplayName(KroInterfaceId id, uint32_t attribute, const char** name)
{
    return GetAttributeInfo(id, attribute, name, &Attribute::GetDisplayName);
}

int32_t zkvorauGetAvailableAttributeKeys(KroInterfaceId id, uint32_t accessMask, uint32_t* keys,
                                         uint32_t* count)
{
    if (AnyNull(keys, count))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithBoard(
        id, Access::Read,
        [&](BoardRef& board, Status& status) {
            const uint32_t room = std::exchange(*count, 0);
            const std::set<uint32_t> ids = GetAvailableKeys(board.GetBoard(), accessMask, status);
            *count = std::min(room, static_cast<uint32_t>(ids.size()));
            std::copy_n(ids.begin(), *count, keys);
        },
        kDescribingInAnyState);
}

int32_t zkvorauGetAvailableAttributeKeyCount(KroInterfaceId id, uint32_t accessMask, uint32_t* count)
{
    if (!count)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithBoard(
        id, Access::Read,
        [&](BoardRef& board, Status& status) {
            const size_t size = GetAvailableKeys(board.GetBoard(), accessMask, status).size();
            if (!IsError(status))
                *count = static_cast<uint32_t>(size);
        },
        kDescribingInAnyState);
}

int32_t zkvorauGetAttributeKeys(KroSessionId session, KroAttributeKey* keys, uint32_t* count)
{
    if (!count)
        return KRO_ERR_INVALID_ARGUMENT;
    // A unit that was stepped down to Created lists only the board's keys.
    return WithAcqUnit(
        session, Access::Write,
        [&](VORAAcqUnit& unit, Status& status) {
            std::vector<AttributeKey> all;
            unit.GetBoard().GetAttributeMap().GetKeys(all, status, /*bool32AsU32=*/true);
            unit.CollectAttributeKeys(all, status, /*bool32AsU32=*/true);
            if (IsError(status))
                return;
            for (size_t index = 0; keys && index < std::min<size_t>(*count, all.size()); ++index)
                keys[index] = {.type = static_cast<uint32_t>(all[index].type), .id = all[index].id};
            *count = static_cast<uint32_t>(all.size());
        },
        kInAnyState);
}
