#pragma once

#include "User/Attribute/AttributeManager.h"

/// These managers hold no value: each is another view of an attribute of the same owner. The target's access
/// rules apply on top of the view's own.
namespace zkvora::AttributeManagers {

/// Another name for the target.
template <AttributeValue T, typename O = VORAAcqUnit>
class Redirect : public OwnedManager<T, O> {
public:
    explicit Redirect(AttributeId target) : target_(target) {}

    void Set(const T& value, bool, Status& status) { this->Write(target_, value, status); }
    T Get(bool, Status& status) const { return this->template Read<T>(target_, status); }

private:
    AttributeId target_;
};

enum class Sense { Same, Inverted };

/// Another name for a truth value, or for its negation.
template <>
class Redirect<Bool32> : public UnitManager<Bool32> {
public:
    explicit Redirect(AttributeId target, Sense sense = Sense::Same) : target_(target), sense_(sense) {}

    void Set(Bool32 value, bool apply, Status& status);
    Bool32 Get(bool live, Status& status) const;

private:
    Bool32 WithSense(Bool32 value) const;

    AttributeId target_;
    Sense sense_;
};

/// The low half of a 64-bit attribute.
class RedirectU32ToU64 : public UnitManager<uint32_t> {
public:
    explicit RedirectU32ToU64(AttributeId target) : target_(target) {}

    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;

private:
    AttributeId target_;
};

enum class RectSide { Left, Top, Width, Height };

/// One side of a rectangle attribute. A configured unit accepts a Set and ignores it.
class RedirectRectDimension : public UnitManager<uint32_t> {
public:
    RedirectRectDimension(AttributeId target, RectSide side) : target_(target), side_(side) {}

    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;

private:
    AttributeId target_;
    RectSide side_;
};

/// One side of the user rectangle. A Set fits the whole rectangle to the tap geometry, so the value read
/// back may differ. A configured unit accepts a Set and ignores it.
class AlignedUserRectDimension : public UnitManager<uint32_t> {
public:
    explicit AlignedUserRectDimension(RectSide side) : side_(side) {}

    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;

private:
    Rect Fit(const Rect& userRect, Status& status) const;

    RectSide side_;
};

} // namespace zkvora::AttributeManagers
