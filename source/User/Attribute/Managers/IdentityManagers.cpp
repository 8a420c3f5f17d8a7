#include "User/Attribute/Managers/IdentityManagers.h"

#include "User/Board/VORAAcqUnit.h"

namespace zkvora::AttributeManagers {

uint32_t InterfaceID::Get(bool, Status&) const
{
    return Unit().GetInterfaceId();
}

uint32_t CurrentAcqUnitNum::Get(bool, Status&) const
{
    return Unit().GetNumber();
}

} // namespace zkvora::AttributeManagers
