/*
 * Downcasts without a run-time check, here where the camera's class is complete.
 */
#include "User/Attribute/Managers/Morvale/MorvaleManager.h"

#include "User/Board/VORAAcqUnitMorvale.h"

namespace zkvora::AttributeManagers {

VORAAcqUnitMorvale& AsMorvale(VORAAcqUnit& unit)
{
    return static_cast<VORAAcqUnitMorvale&>(unit);
}

} // namespace zkvora::AttributeManagers
