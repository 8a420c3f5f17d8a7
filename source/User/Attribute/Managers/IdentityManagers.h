#pragma once

#include "User/Attribute/AttributeManager.h"

/// Which unit of which board this is.
namespace zkvora::AttributeManagers {

class InterfaceID : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

class CurrentAcqUnitNum : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

} // namespace zkvora::AttributeManagers
