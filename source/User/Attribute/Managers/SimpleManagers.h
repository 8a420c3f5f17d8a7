#pragma once

#include "User/Attribute/AttributeManager.h"
#include "User/Attribute/AttributeValidators.h"

namespace zkvora::AttributeManagers {

/// A stored value. The validator V checks it at once when it must take effect at once, and otherwise when
/// the unit validates.
template <AttributeValue T, typename V = AttributeValidators::True<T>>
class Simple : public Manager<T> {
public:
    explicit Simple(const T& initial, const V& validator = {}) : value_(initial), validator_(validator) {}

    template <typename Owner>
    void Bind(Owner& owner)
    {
        validator_.Bind(owner);
    }

    void Set(const T& value, bool apply, Status& status)
    {
        if (apply && !IsError(status))
            validator_.Check(value, status);
        if (!apply || !IsError(status))
            value_ = value;
    }

    T Get(bool, Status&) const { return value_; }
    void Validate(Status& status) { validator_.Check(value_, status); }

private:
    T value_;
    V validator_;
};

/// The fallback of one value type, which answers for every id that its owner does not have.
template <AttributeValue T>
class InvalidAttribute : public Manager<T> {
public:
    void Set(const T&, bool, Status& status) { SetError(status, KRO_ERR_UNKNOWN_ATTRIBUTE); }
    Status RangeError() const { return KRO_ERR_UNKNOWN_ATTRIBUTE; }

    T Get(bool, Status& status) const
    {
        SetError(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
        return T{};
    }
};

/// Whether the unit's hardware can change a pulse while it runs.
class PGUpdateSupport : public UnitManager<Bool32> {
public:
    Bool32 Get(bool live, Status& status) const;
};

} // namespace zkvora::AttributeManagers
