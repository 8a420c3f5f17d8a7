#pragma once

#include "User/Attribute/TypedAttribute.h"

namespace zkvora {

class VORAAcqUnit;

/// The execution states in which an attribute may be read and set, each a set of ExecutionState bits.
struct StateMasks {
    uint32_t get;
    uint32_t set;
};

/// The access rules of a unit's attributes. From the unit's execution state and the masks they decide
/// whether a call is allowed, whether it acts live, and when the unit must go back to Initialized.
template <typename T>
class AcqUnitAttributeBase : public TypedAttribute<T> {
public:
    void Set(const T& value, Status& status) final;
    T Get(Status& status) const final;
    bool IsReadOnly() const final { return masks_.set == 0; }
    StateMasks GetMasks() const { return masks_; }

    /// Null in a prototype, which must not be set or read.
    VORAAcqUnit* GetAcqUnit() const { return unit_; }

protected:
    AcqUnitAttributeBase(const AttributeDescription& description, StateMasks masks)
        : TypedAttribute<T>(description), masks_(masks)
    {}
    AcqUnitAttributeBase(const AcqUnitAttributeBase& prototype, VORAAcqUnit* unit)
        : TypedAttribute<T>(prototype), unit_(unit), masks_(prototype.masks_)
    {}

private:
    virtual void SetManaged(const T& value, bool apply, Status& status) = 0;
    virtual T GetManaged(bool live, Status& status) const = 0;
    virtual Status RangeError() const = 0;

    void SetLive(const T& value, uint32_t states, Status& status);
    bool TrySetWhileStopped(const T& value);
    void Store(const T& value, Status& status);

    VORAAcqUnit* unit_ = nullptr;
    StateMasks masks_;
};

#define ZKVORA_DECLARE(T) extern template class AcqUnitAttributeBase<T>;
ZKVORA_FOR_EACH_ATTRIBUTE_TYPE(ZKVORA_DECLARE)
#undef ZKVORA_DECLARE

/// An attribute of an acquisition unit whose behaviour comes from the manager M (see AttributeManager.h).
/// The unit's AttributeMap owns it, and the board's access lock guards it.
template <typename T, typename M>
class AcqUnitAttribute final : public AcqUnitAttributeBase<T> {
public:
    AcqUnitAttribute(const M& manager, const AttributeDescription& description, StateMasks masks)
        : AcqUnitAttributeBase<T>(description, masks), manager_(manager)
    {}

    AcqUnitAttribute(const AcqUnitAttribute& prototype, VORAAcqUnit* unit)
        : AcqUnitAttributeBase<T>(prototype, unit), manager_(prototype.manager_)
    {
        if (unit)
            manager_.Bind(*unit);
    }

    void Validate(Status& status) override { manager_.Validate(status); }

private:
    std::unique_ptr<Attribute> CopyFor(void* unit) const override
    {
        return std::unique_ptr<Attribute>(new AcqUnitAttribute(*this, static_cast<VORAAcqUnit*>(unit)));
    }
    void SetManaged(const T& value, bool apply, Status& status) override
    {
        manager_.Set(Normalized(value), apply, status);
    }
    T GetManaged(bool live, Status& status) const override { return manager_.Get(live, status); }
    Status RangeError() const override { return manager_.RangeError(); }

    M manager_;
};

/// A prototype for the default table, in the attribute pool.
template <typename M>
const Attribute* CreateAcqUnitAttribute(const M& manager, const AttributeDescription& description,
                                        StateMasks masks)
{
    return new (Attribute::DefaultPoolTag{})
        AcqUnitAttribute<typename M::Value, M>(manager, description, masks);
}

} // namespace zkvora
