#pragma once

#include "Shared/Records/ThirdGenCapabilities.h"
#include "Shared/Status.h"
#include "User/Attribute/AttributeValue.h"

#include <algorithm>
#include <initializer_list>

namespace zkvora {
class VORAAcqUnit;
}

/// A validator holds the constants of one rule. Its Check reports the rule's error for a value that breaks
/// it. Managers hold validators by value and pass Bind on to them.
namespace zkvora::AttributeValidators {

/// The base of the validators that need no owner.
struct Unbound {
    template <typename Owner>
    void Bind(Owner&)
    {}
};

/// The base of the validators that look at their acquisition unit.
class UnitBound {
public:
    void Bind(VORAAcqUnit& unit) { unit_ = &unit; }

protected:
    VORAAcqUnit& Unit() const { return *unit_; }

private:
    VORAAcqUnit* unit_ = nullptr;
};

template <typename T>
struct True : Unbound {
    void Check(const T&, Status&) const {}
};

/// Truth values are compared as the words they are, so that a rule that wants 1 refuses 2.
template <typename T>
constexpr bool IsSame(const T& value, const T& expected)
{
    return value == expected;
}

constexpr bool IsSame(Bool32 value, Bool32 expected)
{
    return value.value == expected.value;
}

template <typename T>
class EqualTo : public Unbound {
public:
    EqualTo(const T& expected, Status error) : expected_(expected), error_(error) {}

    void Check(const T& value, Status& status) const
    {
        if (!IsSame(Normalized(value), Normalized(expected_)))
            SetError(status, error_);
    }

private:
    T expected_;
    Status error_;
};

/// Unlike the others, this validator's error replaces an earlier one.
template <typename T>
class EqualToListElement : public Unbound {
public:
    EqualToListElement(std::initializer_list<T> allowed, Status error)
        : count_(std::min(allowed.size(), kCapacity)), error_(error)
    {
        std::copy_n(allowed.begin(), count_, allowed_.begin());
    }

    void Check(const T& value, Status& status) const
    {
        const auto end = allowed_.begin() + count_;
        if (std::find(allowed_.begin(), end, value) == end)
            status = error_;
    }

private:
    static constexpr size_t kCapacity = 25;

    std::array<T, kCapacity> allowed_{};
    size_t count_;
    Status error_;
};

/// Both ends are included.
template <typename T>
class InRange : public Unbound {
public:
    InRange(T minimum, T maximum, Status error) : minimum_(minimum), maximum_(maximum), error_(error) {}

    void Check(T value, Status& status) const
    {
        if (value < minimum_ || value > maximum_)
            SetError(status, error_);
    }

private:
    T minimum_;
    T maximum_;
    Status error_;
};

template <typename T>
class MinimumBound : public Unbound {
public:
    MinimumBound(T minimum, Status error) : minimum_(minimum), error_(error) {}

    void Check(T value, Status& status) const
    {
        if (value < minimum_)
            SetError(status, error_);
    }

private:
    T minimum_;
    Status error_;
};

/// A range from a constant up to the current value of another attribute of the unit.
class InRangeConstAttr : public UnitBound {
public:
    InRangeConstAttr(uint32_t minimum, AttributeId maximumId, Status error)
        : minimum_(minimum), maximumId_(maximumId), error_(error)
    {}

    void Check(uint32_t value, Status& status) const;

private:
    uint32_t minimum_;
    AttributeId maximumId_;
    Status error_;
};

/// Where the unit's hardware fixes a capability, the value must be the hardware's.
class ThirdGenCheckCapabilities : public UnitBound {
public:
    ThirdGenCheckCapabilities(ThirdGenCapabilities::Index capability, Status error)
        : capability_(capability), error_(error)
    {}

    void Check(uint32_t value, Status& status) const;

private:
    ThirdGenCapabilities::Index capability_;
    Status error_;
};

/// Type 0 needs hardware with a camera input, the types 1 to 6 hardware with an image generator.
class ThirdGenTestImageType : public UnitBound {
public:
    void Check(uint32_t value, Status& status) const;
};

} // namespace zkvora::AttributeValidators
