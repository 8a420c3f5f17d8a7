/*
 * Looks the answer up in the unit's capabilities at each call, storing nothing.
 */
#include "User/Attribute/Managers/SimpleManagers.h"

namespace zkvora::AttributeManagers {

Bool32 PGUpdateSupport::Get(bool, Status&) const
{
    return Bool32(CapabilitiesOf(Unit()).Has(ThirdGenCapabilities::PulseUpdate));
}

} // namespace zkvora::AttributeManagers
