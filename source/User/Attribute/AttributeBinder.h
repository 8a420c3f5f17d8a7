#pragma once

#include "Shared/Status.h"
#include "User/Attribute/AttributeValue.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

namespace zkvora {

class VORAAcqUnit;

/// An attribute's value held apart from any board, under the attribute's id, as camera and interface files
/// need it. The section or key table that holds a binder owns it. It has no lock; Update needs the board's.
class AttributeBinderBase {
public:
    enum class UpdateTarget : uint32_t {
        Attribute = 0, ///< write the binder's value into the attribute
        Binder = 1,    ///< read the attribute's value into the binder
    };

    /// The key of a binder that stands for no attribute.
    static constexpr AttributeId kNoKey = 0;

    /// `new (DefaultPoolTag{})` places a binder in the pool; see CreateDefaultBinder.
    struct DefaultPoolTag {};
    static void* operator new(size_t size, DefaultPoolTag);
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    virtual ~AttributeBinderBase() = default;
    AttributeBinderBase& operator=(const AttributeBinderBase&) = delete;

    AttributeId GetKey() const { return key_; }
    virtual AttributeType GetAttributeType() const = 0;

    /// Never null; throws bad_alloc.
    virtual std::unique_ptr<AttributeBinderBase> Clone() const = 0;

    /// Moves the value to or from the attribute of the unit's board or, if that has none, of the unit. An
    /// attribute that cannot be set is skipped in silence. The status is not tested on entry.
    virtual void Update(VORAAcqUnit& unit, UpdateTarget target, Status& status) = 0;

    /// Text that is no number gives 0. Rectangles and vectors have no text here and stay as they are.
    virtual void SetFromString(const char* text) = 0;

    /// Writes at most `size` bytes, the terminator included. A string comes in double quotes.
    virtual void GetAsString(char* buffer, size_t size) const = 0;

    /// The pointers lead to an object of the value type; for a string, to a String.
    virtual void GetAsVoidPtr(void* destination) const = 0;
    virtual void SetFromVoidPtr(const void* value) = 0;

protected:
    explicit AttributeBinderBase(AttributeId key) : key_(key) {}
    AttributeBinderBase(const AttributeBinderBase&) = default;

private:
    AttributeId key_;
};

/// A binder of value type T, whatever its adaptor.
template <typename T>
class AttributeBinderType : public AttributeBinderBase {
public:
    const T& GetValue() const { return value_; }
    void SetValue(const T& value) { value_ = value; }

    AttributeType GetAttributeType() const final;
    void Update(VORAAcqUnit& unit, UpdateTarget target, Status& status) final;
    void SetFromString(const char* text) final;
    void GetAsString(char* buffer, size_t size) const final;
    void GetAsVoidPtr(void* destination) const final;
    void SetFromVoidPtr(const void* value) final;

protected:
    AttributeBinderType(AttributeId key, T value) : AttributeBinderBase(key), value_(std::move(value)) {}

private:
    virtual std::optional<T> ToAttribute(VORAAcqUnit& unit) const = 0;
    virtual T FromAttribute(const T& attributeValue) const = 0;

    void WriteAttribute(VORAAcqUnit& unit, Status& status) const;
    void ReadAttribute(VORAAcqUnit& unit, Status& status);

    T value_;
};

#define ZKVORA_DECLARE(T) extern template class AttributeBinderType<T>;
ZKVORA_FOR_EACH_ATTRIBUTE_TYPE(ZKVORA_DECLARE)
#undef ZKVORA_DECLARE

/// An adaptor lets a file keep a value in other units than the attribute has. ToAttribute gives nothing
/// where the value does not apply to the unit.
namespace AttributeAdaptors {

template <typename T>
struct SimpleAdaptor {
    std::optional<T> ToAttribute(const T& value, VORAAcqUnit&) const { return value; }
    T FromAttribute(const T& value) const { return value; }
};

template <typename T>
struct Multiply {
    T factor;

    std::optional<T> ToAttribute(T value, VORAAcqUnit&) const { return value * factor; }
    T FromAttribute(T value) const { return value / factor; }
};

template <typename T>
struct Add {
    T addend;

    std::optional<T> ToAttribute(T value, VORAAcqUnit&) const { return value + addend; }
    T FromAttribute(T value) const { return value - addend; }
};

/// As Multiply, but written only to boards of bus type 0 from revision 6 on.
struct WhiteBlackLevel_9523E_mV {
    double factor;

    std::optional<double> ToAttribute(double value, VORAAcqUnit& unit) const;
    double FromAttribute(double value) const { return value / factor; }
};

} // namespace AttributeAdaptors

template <AttributeValue T, typename A = AttributeAdaptors::SimpleAdaptor<T>>
class AttributeBinder final : public AttributeBinderType<T> {
public:
    explicit AttributeBinder(AttributeId key, T value = {}, A adaptor = {})
        : AttributeBinderType<T>(key, std::move(value)), adaptor_(adaptor)
    {}

    std::unique_ptr<AttributeBinderBase> Clone() const override
    {
        return std::unique_ptr<AttributeBinderBase>(new AttributeBinder(*this));
    }

private:
    std::optional<T> ToAttribute(VORAAcqUnit& unit) const override
    {
        return adaptor_.ToAttribute(this->GetValue(), unit);
    }
    T FromAttribute(const T& attributeValue) const override { return adaptor_.FromAttribute(attributeValue); }

    [[no_unique_address]] A adaptor_;
};

/// A zero-valued binder in the pool, for a key table that is built while the module loads. It is never
/// destroyed and all threads share it, so its users work on a Clone.
template <AttributeValue T, typename A = AttributeAdaptors::SimpleAdaptor<T>>
const AttributeBinderBase* CreateDefaultBinder(AttributeId key, A adaptor = {})
{
    return new (AttributeBinderBase::DefaultPoolTag{}) AttributeBinder<T, A>(key, T{}, adaptor);
}

/// The binder with its value type, or null if it is null or has another type.
template <AttributeValue T>
const AttributeBinderType<T>* BinderCast(const AttributeBinderBase* binder)
{
    const bool matches = binder && binder->GetAttributeType() == AttributeTraits<T>::kType;
    return matches ? static_cast<const AttributeBinderType<T>*>(binder) : nullptr;
}

template <AttributeValue T>
AttributeBinderType<T>* BinderCast(AttributeBinderBase* binder)
{
    return const_cast<AttributeBinderType<T>*>(
        BinderCast<T>(static_cast<const AttributeBinderBase*>(binder)));
}

} // namespace zkvora
