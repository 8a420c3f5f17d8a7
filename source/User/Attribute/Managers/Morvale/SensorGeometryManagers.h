#pragma once

#include "User/Attribute/Managers/Morvale/MorvaleManager.h"

#include <optional>

/// The size of the smart camera's sensor and of its pixels.
namespace zkvora::AttributeManagers {

/// Starts as the sensor's active area, and must fit that area in the present sensor mode.
class MorvaleMaxImageRect : public MorvaleManager<Rect> {
public:
    void Bind(VORAAcqUnit& unit);
    void Set(const Rect& value, bool apply, Status& status);
    Rect Get(bool, Status&) const { return rect_; }
    void Validate(Status& status);

private:
    Rect rect_;
};

/// The whole area that the sensor reads out, with the columns and lines around the active one.
class MorvaleSyncRect : public MorvaleManager<Rect> {
public:
    Rect Get(bool live, Status& status) const;
};

/// The board's data width, until a caller sets fewer bits.
class MorvaleBitsPerPixel : public UnitManager<uint32_t> {
public:
    void Set(uint32_t value, bool, Status&) { bits_ = value; }
    uint32_t Get(bool live, Status& status) const;
    void Validate(Status& status);

private:
    mutable std::optional<uint32_t> bits_;
};

} // namespace zkvora::AttributeManagers
