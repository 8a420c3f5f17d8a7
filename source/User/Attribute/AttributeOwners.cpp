/*
 * Forwards to the members of boards and units, so that callers can do without their class
 * definitions.
 */
#include "User/Attribute/AttributeOwners.h"

#include "User/Board/VORAAcqUnitThirdGen.h"
#include "User/Board/VORABoard.h"

namespace zkvora {

const AttributeMap& AttributesOf(VORABoard& board)
{
    return board.GetAttributeMap();
}

const AttributeMap& AttributesOf(VORAAcqUnit& unit)
{
    return unit.GetAttributeMap();
}

const AttributeMap& BoardAttributesOf(VORAAcqUnit& unit)
{
    return AttributesOf(unit.GetBoard());
}

const ConfigurationInfo& ConfigurationOf(VORABoard& board)
{
    return board.GetConfigurationInfo();
}

const ThirdGenCapabilities& CapabilitiesOf(VORAAcqUnit& unit)
{
    // The cast is unchecked; for a unit of another kind the behaviour is undefined.
    return static_cast<VORAAcqUnitThirdGen&>(unit).GetCapabilities();
}

} // namespace zkvora
