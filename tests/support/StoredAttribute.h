#pragma once

#include "User/Attribute/AcqUnitAttribute.h"
#include "User/Attribute/Managers/SimpleManagers.h"
#include "User/Board/VORAAcqUnit.h"

namespace zkvora::test {

/// A plain stored attribute that is settable in every state of the unit.
template <class T>
std::unique_ptr<Attribute> MakeStoredAttribute(VORAAcqUnit& unit, const T& value)
{
    using Stored = AttributeManagers::Simple<T>;
    const AcqUnitAttribute<T, Stored> prototype(Stored(value), {"overridden", "Overridden", 1},
                                                {.get = ~0u, .set = ~0u});
    Status status = KRO_SUCCESS;
    return prototype.Duplicate(&unit, status);
}

/// Gives a unit such an attribute in place of any that it has with the id, until it falls back to Created.
template <class T = uint32_t>
void OverrideAttribute(VORAAcqUnit& unit, uint32_t id, const std::type_identity_t<T>& value)
{
    unit.GetAttributeMap().Insert(id, MakeStoredAttribute<T>(unit, value));
}

} // namespace zkvora::test
