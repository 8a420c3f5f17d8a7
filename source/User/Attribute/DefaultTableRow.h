#pragma once

#include "User/Attribute/AttributeTable.h"
#include "User/Attribute/Managers/SimpleManagers.h"

/// The vocabulary that the rows of both default tables share.
namespace zkvora::DefaultTableRow {

struct NamedId {
    AttributeId id;
    const char* name;
};

/// An attribute id together with the spelling of its constant.
#define NAMED(id) (::zkvora::DefaultTableRow::NamedId{id, #id})

/// The row of an id that only other boards of the family have.
constexpr AttributeRow Absent(AttributeId id)
{
    return {id, nullptr};
}

/// Stored values that nothing checks.
using Number = AttributeManagers::Simple<uint32_t>;

inline AttributeManagers::Simple<Bool32> Flag(bool initial)
{
    return AttributeManagers::Simple<Bool32>(Bool32(initial));
}

} // namespace zkvora::DefaultTableRow
