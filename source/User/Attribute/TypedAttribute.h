#pragma once

#include "User/Attribute/Attribute.h"

namespace zkvora {

/// An attribute of value type T. It holds all that depends on the type alone; BoardAttribute and
/// AcqUnitAttribute add the owner and its access rules.
template <typename T>
class TypedAttribute : public Attribute {
public:
    /// Neither tests the status on entry: a caller that must not act after an error tests it first.
    /// A refused Get returns the type's zero.
    virtual void Set(const T& value, Status& status) = 0;
    virtual T Get(Status& status) const = 0;

    void SetFromVoidPtr(const void* value, Status& status) final;
    void GetAsVoidPtr(void* destination, Status& status) const final;
    void WriteToStream(std::FILE* stream, Status& status) const final;
    void ReadFromStream(std::FILE* stream, Status& status) final;
    AttributeType GetAttributeType() const final;
    uint32_t GetSize() const final;

protected:
    using Attribute::Attribute;
};

#define ZKVORA_DECLARE(T) extern template class TypedAttribute<T>;
ZKVORA_FOR_EACH_ATTRIBUTE_TYPE(ZKVORA_DECLARE)
#undef ZKVORA_DECLARE

/// The attribute with its value type, or null if it is null or has another type.
template <AttributeValue T>
TypedAttribute<T>* AttributeCast(Attribute* attribute)
{
    const bool matches = attribute && attribute->GetAttributeType() == AttributeTraits<T>::kType;
    return matches ? static_cast<TypedAttribute<T>*>(attribute) : nullptr;
}

} // namespace zkvora
