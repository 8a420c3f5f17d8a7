#pragma once

#include "User/Attribute/AttributeManager.h"

namespace zkvora {
class VORAAcqUnitMorvale;
}

namespace zkvora::AttributeManagers {

/// Only the smart camera's attribute table holds these managers, so their unit is always of its class.
VORAAcqUnitMorvale& AsMorvale(VORAAcqUnit& unit);

/// The base of the managers of the smart camera's sensor, timing and lighting. Times are in milliseconds.
template <AttributeValue T>
class MorvaleManager : public UnitManager<T> {
protected:
    VORAAcqUnitMorvale& Camera() const { return AsMorvale(this->Unit()); }
};

} // namespace zkvora::AttributeManagers
