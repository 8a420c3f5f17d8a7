#include "User/Attribute/AttributeBinder.h"

#include "Shared/Text.h"
#include "User/Attribute/AttributeMap.h"
#include "User/Attribute/AttributeOwners.h"
#include "User/Attribute/PrototypePool.h"
#include "User/Attribute/ScientificText.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"

#include <cinttypes>
#include <cstdio>

namespace zkvora {
namespace {

constinit PrototypePool<12'288> binderPool;

template <typename T>
void Parse(const char* text, T& value)
{
    if constexpr (std::is_same_v<T, String>)
        value = text;
    else if constexpr (std::is_same_v<T, double>)
        value = ParseDouble(text).value;
    else if constexpr (std::is_same_v<T, Bool32>)
        value = Bool32::FromWord(ParseUnsigned(text).value);
    else if constexpr (std::is_integral_v<T>)
        value = ParseUnsigned(text).value;
}

// Camera files hold no more than the low word of a 64-bit value.
template <typename T>
void Print(const T& value, char* buffer, size_t size)
{
    if constexpr (std::is_same_v<T, String>)
        std::snprintf(buffer, size, "\"%s\"", value.c_str());
    else if constexpr (std::is_same_v<T, double>)
        std::snprintf(buffer, size, "%s", ScientificText(value, 14).CStr());
    else if constexpr (std::is_same_v<T, Bool32>)
        Print(value.value, buffer, size);
    else if constexpr (std::is_integral_v<T>)
        std::snprintf(buffer, size, "%" PRIu32, static_cast<uint32_t>(value));
}

} // namespace

void* AttributeBinderBase::operator new(size_t size, DefaultPoolTag)
{
    return binderPool.Allocate(size);
}

void* AttributeBinderBase::operator new(size_t size)
{
    return ::operator new(size);
}

void AttributeBinderBase::operator delete(void* memory)
{
    ::operator delete(memory);
}

template <typename T>
AttributeType AttributeBinderType<T>::GetAttributeType() const
{
    return AttributeTraits<T>::kType;
}

template <typename T>
void AttributeBinderType<T>::Update(VORAAcqUnit& unit, UpdateTarget target, Status& status)
{
    if (GetKey() == kNoKey)
        return;
    if (target == UpdateTarget::Attribute)
        WriteAttribute(unit, status);
    else if (target == UpdateTarget::Binder)
        ReadAttribute(unit, status);
}

template <typename T>
void AttributeBinderType<T>::WriteAttribute(VORAAcqUnit& unit, Status& status) const
{
    const std::optional<T> value = ToAttribute(unit);
    if (!value)
        return;

    Status result = 0;
    BoardAttributesOf(unit).SetValue(GetKey(), *value, result);
    if (result == KRO_ERR_UNKNOWN_ATTRIBUTE) {
        result = 0;
        AttributesOf(unit).SetValue(GetKey(), *value, result);
    }
    if (result != KRO_ERR_ATTRIBUTE_NOT_SETTABLE)
        MergeStatus(status, result);
}

template <typename T>
void AttributeBinderType<T>::ReadAttribute(VORAAcqUnit& unit, Status& status)
{
    Status result = 0;
    T value = BoardAttributesOf(unit).GetValue<T>(GetKey(), result);
    if (result == KRO_ERR_UNKNOWN_ATTRIBUTE) {
        result = 0;
        value = AttributesOf(unit).GetValue<T>(GetKey(), result);
    }
    MergeStatus(status, result);
    value_ = Normalized(FromAttribute(value));
}

template <typename T>
void AttributeBinderType<T>::SetFromString(const char* text)
{
    Parse(text, value_);
}

template <typename T>
void AttributeBinderType<T>::GetAsString(char* buffer, size_t size) const
{
    Print(value_, buffer, size);
}

template <typename T>
void AttributeBinderType<T>::GetAsVoidPtr(void* destination) const
{
    *static_cast<T*>(destination) = Normalized(value_);
}

template <typename T>
void AttributeBinderType<T>::SetFromVoidPtr(const void* value)
{
    value_ = Normalized(*static_cast<const T*>(value));
}

#define ZKVORA_INSTANTIATE(T) template class AttributeBinderType<T>;
ZKVORA_FOR_EACH_ATTRIBUTE_TYPE(ZKVORA_INSTANTIATE)

std::optional<double> AttributeAdaptors::WhiteBlackLevel_9523E_mV::ToAttribute(double value,
                                                                               VORAAcqUnit& unit) const
{
    constexpr uint32_t kFirstRevision = 6;

    const ConfigurationInfo& board = unit.GetBoard().GetConfigurationInfo();
    if (board.busType != 0 || board.boardRevision < kFirstRevision)
        return std::nullopt;
    return value * factor;
}

} // namespace zkvora
