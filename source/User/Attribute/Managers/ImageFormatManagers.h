#pragma once

#include "User/Attribute/AttributeManager.h"

#include <optional>

/// The layout of one image in a buffer, derived from the region and the pixel size at every read. A
/// configured unit accepts a Set of any of these and ignores it.
namespace zkvora::AttributeManagers {

/// The width of the region, rounded up to the row alignment, unless a caller has stored a row length.
class RowPixels : public UnitManager<uint32_t> {
public:
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;
    void Validate(Status& status);
};

class BytesPerPixel : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

/// The row length in bytes. A Set rounds down to whole pixels.
class RowBytes : public UnitManager<uint32_t> {
public:
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;
};

class ImageTypeManager : public UnitManager<uint32_t> {
public:
    uint32_t Get(bool live, Status& status) const;
};

/// Sets both scaling factors and reads the horizontal one.
class HVScale : public UnitManager<uint32_t> {
public:
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;
};

/// The largest value of a pixel component, until a caller stores a threshold.
class BinThresholdHigh : public UnitManager<uint32_t> {
public:
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;
    void Validate(Status& status);

private:
    uint32_t ComponentMaximum(Status& status) const;

    std::optional<uint32_t> threshold_;
};

} // namespace zkvora::AttributeManagers
