#pragma once

#include "User/Attribute/AttributeManager.h"

/// How the camera delivers its pixels: the arrangement of the taps, their data lanes and the data lines.
namespace zkvora::AttributeManagers {

/// Keeps the unit's tap geometry in step with the type. An unknown type changes neither.
class TapDemystifyType : public UnitManager<uint32_t> {
public:
    void Bind(VORAAcqUnit& unit);
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool, Status&) const { return type_; }

private:
    uint32_t type_ = 0;
};

/// The data lanes of one tap as a bit mask: one lane for each byte of its pixels, from its first lane on.
class MonoTapDatalane : public UnitManager<uint32_t> {
public:
    explicit MonoTapDatalane(uint32_t tap) : tap_(tap) {}

    uint32_t Get(bool live, Status& status) const;

private:
    uint32_t SourceTap(uint32_t numTaps, Status& status) const;
    uint32_t FirstLane(uint32_t tap, uint32_t numTaps, Status& status) const;

    uint32_t tap_;
};

/// The data-line map of a board that cannot remap its lines: it starts as the identity, and only that is
/// valid.
class LineMapUnmappable : public Manager<MaxLinesVector> {
public:
    LineMapUnmappable();

    void Set(const MaxLinesVector& value, bool apply, Status& status);
    MaxLinesVector Get(bool, Status&) const { return map_; }
    void Validate(Status& status);

private:
    MaxLinesVector map_;
};

} // namespace zkvora::AttributeManagers
