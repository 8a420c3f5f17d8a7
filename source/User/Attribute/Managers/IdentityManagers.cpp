#include "User/Attribute/Managers/IdentityManagers.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"

namespace zkvora::AttributeManagers {

uint32_t InterfaceID::Get(bool, Status&) const
{
    return Unit().GetInterfaceId();
}

uint32_t CurrentAcqUnitNum::Get(bool, Status&) const
{
    return Unit().GetNumber();
}

void OwnCameraFile::Bind(VORAAcqUnit& unit)
{
    Status dropped = 0;
    Set(unit.GetBoard().GetOwnCameraFile(unit.GetNumber()), false, dropped);
}

} // namespace zkvora::AttributeManagers
