#pragma once

#include "User/Attribute/AttributeMap.h"
#include "User/Attribute/AttributeOwners.h"

/// A manager gives one attribute its state and its meaning; AcqUnitAttribute and BoardAttribute hold it by
/// value and decide when it is called. Managers have no virtual functions: each derives from Manager or
/// UnitManager and hides the members for which doing nothing is not enough.
///
/// A default table builds one manager per row as a prototype. That happens while the module loads, so the
/// constructor takes only the row's constants and must not allocate. Each owner gets a copy, then Bind.
namespace zkvora::AttributeManagers {

template <AttributeValue T>
class Manager {
public:
    using Value = T;

    /// Called once on an owner's copy, while the owner's map is still being filled. May throw bad_alloc.
    template <typename Owner>
    void Bind(Owner&)
    {}

    /// `apply`: the unit is configured, acquiring or stopped, so the change must take effect now. Otherwise
    /// the value is only stored for the next validation. The status may hold an error on entry.
    void Set(const T& /*value*/, bool /*apply*/, Status&) {}

    /// `live`: the unit is running, paused or stopped, so the acquisition and the hardware may be asked.
    T Get(bool /*live*/, Status&) const { return T{}; }

    /// Checks the stored state. Entered without an error.
    void Validate(Status&) {}

    /// Refuses a value that no attribute holds (IsHoldable) before Set is called. An attribute with a range
    /// refuses it as out of range.
    Status RangeError() const { return KRO_ERR_ATTRIBUTE_NOT_SETTABLE; }
};

/// A manager that works with its owner. One that hides Bind calls this class's Bind first.
template <AttributeValue T, typename O>
class OwnedManager : public Manager<T> {
public:
    void Bind(O& owner) { owner_ = &owner; }

protected:
    O& Owner() const { return *owner_; }

    /// Another attribute of the same owner, through its own access rules and checks.
    template <AttributeValue U>
    U Read(AttributeId id, Status& status) const
    {
        return AttributesOf(*owner_).template GetValue<U>(id, status);
    }

    template <AttributeValue U>
    void Write(AttributeId id, const U& value, Status& status) const
    {
        AttributesOf(*owner_).SetValue(id, value, status);
    }

private:
    O* owner_ = nullptr;
};

/// The base of the managers that work with their acquisition unit.
template <AttributeValue T>
class UnitManager : public OwnedManager<T, VORAAcqUnit> {
protected:
    VORAAcqUnit& Unit() const { return this->Owner(); }

    /// An attribute of the unit's board.
    template <AttributeValue U>
    U ReadBoard(AttributeId id, Status& status) const
    {
        return BoardAttributesOf(Unit()).template GetValue<U>(id, status);
    }
};

} // namespace zkvora::AttributeManagers
