#pragma once

#include "User/Attribute/AttributeMap.h"

namespace zkvora::AttributeManagers {

/// Reads an attribute that only some kinds of unit have. Its absence is no error, and reads as zero.
template <AttributeValue T>
T ReadIfPresent(VORAAcqUnit& unit, AttributeId id, Status& status)
{
    const AttributeMap& attributes = AttributesOf(unit);
    if (!attributes.Contains(id))
        return T{};
    Status read = KRO_SUCCESS;
    const T value = attributes.GetValue<T>(id, read);
    MergeStatus(status, read);
    return IsError(read) ? T{} : value;
}

} // namespace zkvora::AttributeManagers
