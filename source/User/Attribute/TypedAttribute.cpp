#include "User/Attribute/TypedAttribute.h"

#include "User/Attribute/AttributeText.h"

#include <cstring>

namespace zkvora {
namespace {

// Applications hand in memory of any alignment, so values are copied byte by byte.
template <typename T>
T Load(const void* source)
{
    T value;
    std::memcpy(static_cast<void*>(&value), source, sizeof(T));
    return value;
}

template <>
String Load<String>(const void* source)
{
    return static_cast<const char*>(source);
}

template <typename T>
void Store(const T& value, void* destination)
{
    std::memcpy(destination, static_cast<const void*>(&value), sizeof(T));
}

void Store(const String& value, void* destination)
{
    std::memcpy(destination, value.c_str(), value.size() + 1);
}

} // namespace

template <typename T>
void TypedAttribute<T>::SetFromVoidPtr(const void* value, Status& status)
{
    if (IsError(status))
        return;
    if (!value)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    Set(Load<T>(value), status);
}

template <typename T>
void TypedAttribute<T>::GetAsVoidPtr(void* destination, Status& status) const
{
    if (IsError(status))
        return;
    if (destination)
        return Store(Normalized(Get(status)), destination);

    // A string is asked for before the pointer is looked at, so a refusal takes precedence.
    if constexpr (std::is_same_v<T, String>)
        Get(status);
    SetError(status, KRO_ERR_INVALID_ARGUMENT);
}

template <typename T>
void TypedAttribute<T>::WriteToStream(std::FILE* stream, Status& status) const
{
    Status dropped = 0;
    if (!AttributeText::Write(stream, Get(dropped)))
        SetError(status, KRO_ERR_FILE_WRITE);
}

template <typename T>
void TypedAttribute<T>::ReadFromStream(std::FILE* stream, Status& status)
{
    T value{};
    if (!AttributeText::Read(stream, value))
        return SetError(status, KRO_ERR_FILE_READ);
    // The file holds every attribute, also those that the present state does not let change, so a refusal
    // is passed over; but not that of a value which no attribute holds.
    Status refusal = 0;
    Set(value, refusal);
    if (!IsHoldable(value) && !this->IsReadOnly())
        SetError(status, refusal);
}

template <typename T>
AttributeType TypedAttribute<T>::GetAttributeType() const
{
    return AttributeTraits<T>::kType;
}

template <typename T>
uint32_t TypedAttribute<T>::GetSize() const
{
    if constexpr (std::is_same_v<T, String>) {
        Status dropped = 0;
        return static_cast<uint32_t>(Get(dropped).size());
    } else {
        return sizeof(T);
    }
}

#define ZKVORA_INSTANTIATE(T) template class TypedAttribute<T>;
ZKVORA_FOR_EACH_ATTRIBUTE_TYPE(ZKVORA_INSTANTIATE)

} // namespace zkvora
