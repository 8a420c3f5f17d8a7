#pragma once

#include "Shared/Globals.h"
#include "User/Attribute/Managers/SimpleManagers.h"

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

/// A stored camera-file name that starts as the one of the unit's own camera, so that a unit opened by
/// serial number or index stores its settings where an open by its interface file finds them.
class OwnCameraFile : public Simple<String> {
public:
    OwnCameraFile() : Simple<String>(Globals::DefaultCameraFile) {}
    void Bind(VORAAcqUnit& unit);
};

} // namespace zkvora::AttributeManagers
