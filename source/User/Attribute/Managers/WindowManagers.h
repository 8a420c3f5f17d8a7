#pragma once

#include "User/Attribute/AttributeManager.h"

#include <optional>

/// The acquisition window, which is the part of the sensor that is captured, and the user rectangle, which is
/// the part of that window that reaches a buffer. A configured unit accepts a Set of either and ignores it.
namespace zkvora::AttributeManagers {

/// What KRO_ATTR_USER_RECT_INTERNAL holds while no caller has chosen a region.
inline constexpr Rect kUnsetUserRect = Rect::Of({.left = ~0u, .top = ~0u, .width = ~0u, .height = ~0u});

/// The stored region, or the whole window while there is none.
class UserRect : public UnitManager<Rect> {
public:
    void Set(const Rect& value, bool apply, Status& status);
    Rect Get(bool live, Status& status) const;
};

/// The stored window. A first read before any Set takes the maximum image.
class AcqWindowRect : public UnitManager<Rect> {
public:
    void Set(const Rect& value, bool apply, Status& status);
    Rect Get(bool live, Status& status) const;

private:
    mutable std::optional<Rect> window_;
};

/// Whether both rectangles are read back fitted to the tap geometry instead of as stored. A built-in
/// parameter can force the mode on.
class ROICompatibilityMode : public Manager<Bool32> {
public:
    void Set(Bool32 value, bool apply, Status& status);
    Bool32 Get(bool live, Status& status) const;

private:
    mutable std::optional<bool> parameterMode_;
    bool userMode_ = false;
};

} // namespace zkvora::AttributeManagers
