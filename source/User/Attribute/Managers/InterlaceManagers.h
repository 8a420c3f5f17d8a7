#pragma once

#include "User/Attribute/AttributeManager.h"

/// Whether the camera is interlaced, and whether the unit then acquires frames or fields.
namespace zkvora::AttributeManagers {

/// True only while the camera is capable of interlacing and its lock source allows it.
class Interlaced : public UnitManager<Bool32> {
public:
    void Set(Bool32 value, bool apply, Status& status);
    Bool32 Get(bool live, Status& status) const;

private:
    bool interlaced_ = false;
};

/// The mode that the unit works with; it reads 0 unless the camera is interlaced.
class FrameFieldInternal : public UnitManager<uint32_t> {
public:
    void Set(uint32_t value, bool, Status&) { mode_ = value; }
    uint32_t Get(bool live, Status& status) const;
    void Validate(Status& status);

private:
    uint32_t mode_ = 0;
};

/// The mode as callers set it: a change also halves or doubles the height of the acquisition window.
class FrameFieldUserOnly : public UnitManager<uint32_t> {
public:
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;
};

} // namespace zkvora::AttributeManagers
