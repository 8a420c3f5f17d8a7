#pragma once

#include "User/Attribute/AttributeManager.h"
#include "User/Attribute/AttributeValidators.h"

namespace zkvora::AttributeManagers {

/// The width of one colour component. It follows from the pixel format, unless that has several components
/// in an unusual packing and a caller has stored a width.
class BitsPerComponent : public UnitManager<uint32_t> {
public:
    explicit BitsPerComponent(const AttributeValidators::EqualToListElement<uint32_t>& widths)
        : widths_(widths)
    {}

    void Set(uint32_t value, bool, Status&) { stored_ = value; }
    uint32_t Get(bool live, Status& status) const;
    void Validate(Status& status);

private:
    struct PixelFormat;

    static constexpr uint32_t kNoneStored = 0xFFFFFFFF;

    PixelFormat ReadFormat(Status& status) const;
    bool IsDerived() const;

    AttributeValidators::EqualToListElement<uint32_t> widths_;
    uint32_t stored_ = kNoneStored;
};

/// The number of taps that have a valid rectangle.
class NumTaps : public UnitManager<uint32_t> {
public:
    explicit NumTaps(const AttributeValidators::EqualToListElement<uint32_t>& counts) : counts_(counts) {}

    uint32_t Get(bool live, Status& status) const;
    void Validate(Status& status) { counts_.Check(Get(false, status), status); }

private:
    AttributeValidators::EqualToListElement<uint32_t> counts_;
};

} // namespace zkvora::AttributeManagers
