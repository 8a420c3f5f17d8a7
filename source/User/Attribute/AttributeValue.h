#pragma once

#include "Shared/Bool32.h"
#include "Shared/Rect.h"

#include <zkvora/attributes.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

namespace zkvora {

/// One of the KRO_ATTR_ constants.
using AttributeId = uint32_t;

using String = std::string;
using MaxLinesVector = std::array<uint32_t, 64>;
using PGWaveformVector = std::array<uint32_t, 32>;

/// The value type of the attributes that hold a memory address: whichever of the two integer value types is
/// as wide as a pointer.
using tUPtr = std::conditional_t<sizeof(void*) == sizeof(uint32_t), uint32_t, uint64_t>;

/// The codes of the eight value types, as attribute keys carry them to applications.
enum class AttributeType : uint32_t {
    U32 = KRO_TYPE_UINT32,
    Double = KRO_TYPE_DOUBLE,
    MaxLinesVector = KRO_TYPE_64_WORDS,
    Rect = KRO_TYPE_RECTANGLE,
    String = KRO_TYPE_STRING,
    PGWaveformVector = KRO_TYPE_32_WORDS,
    U64 = KRO_TYPE_UINT64,
    Bool32 = KRO_TYPE_BOOL,
};

/// Gives each value type its code (kType) and the id of the attribute that answers for missing ids
/// (kFallback).
template <typename T>
struct AttributeTraits;

template <AttributeType type, AttributeId fallback>
struct AttributeTraitsOf {
    static constexpr AttributeType kType = type;
    static constexpr AttributeId kFallback = fallback;
};

template <>
struct AttributeTraits<uint32_t> : AttributeTraitsOf<AttributeType::U32, KRO_ATTR_INVALID_U32> {};
template <>
struct AttributeTraits<double> : AttributeTraitsOf<AttributeType::Double, KRO_ATTR_INVALID_DBL> {};
template <>
struct AttributeTraits<MaxLinesVector>
    : AttributeTraitsOf<AttributeType::MaxLinesVector, KRO_ATTR_INVALID_MAXLINESVECTOR> {};
template <>
struct AttributeTraits<Rect> : AttributeTraitsOf<AttributeType::Rect, KRO_ATTR_INVALID_RECT> {};
template <>
struct AttributeTraits<String> : AttributeTraitsOf<AttributeType::String, KRO_ATTR_INVALID_STRING> {};
template <>
struct AttributeTraits<PGWaveformVector>
    : AttributeTraitsOf<AttributeType::PGWaveformVector, KRO_ATTR_INVALID_PGWAVEFORMVECTOR> {};
template <>
struct AttributeTraits<uint64_t> : AttributeTraitsOf<AttributeType::U64, KRO_ATTR_INVALID_U64> {};
template <>
struct AttributeTraits<Bool32> : AttributeTraitsOf<AttributeType::Bool32, KRO_ATTR_INVALID_BOOL32> {};

/// Whether any attribute can hold the value. None takes a double that is not a finite number: no attribute
/// gives one a meaning, and a range check would let it through, since every comparison with it fails.
template <typename T>
constexpr bool IsHoldable(const T&)
{
    return true;
}

inline bool IsHoldable(double value)
{
    return std::isfinite(value);
}

/// Catches a plain `int` or `bool` at the call, instead of at link time.
template <typename T>
concept AttributeValue = requires
{
    AttributeTraits<T>::kType;
};

/// The value as attributes hold it: a rectangle's right and bottom follow from its other sides, whatever a
/// caller put there.
template <typename T>
constexpr const T& Normalized(const T& value)
{
    return value;
}

constexpr Rect Normalized(Rect value)
{
    value.UpdateEdges();
    return value;
}

/// Calls `visitor` with a zero value of the type that `type` stands for. An unknown code calls nothing.
template <typename Visitor>
void VisitAttributeType(AttributeType type, Visitor&& visitor)
{
    switch (type) {
    case AttributeType::U32:
        return visitor(uint32_t{});
    case AttributeType::Double:
        return visitor(double{});
    case AttributeType::MaxLinesVector:
        return visitor(MaxLinesVector{});
    case AttributeType::Rect:
        return visitor(Rect{});
    case AttributeType::String:
        return visitor(String{});
    case AttributeType::PGWaveformVector:
        return visitor(PGWaveformVector{});
    case AttributeType::U64:
        return visitor(uint64_t{});
    case AttributeType::Bool32:
        return visitor(Bool32{});
    }
}

/// Expands `X(T)` for each value type; for the explicit instantiations of the attribute templates.
#define ZKVORA_FOR_EACH_ATTRIBUTE_TYPE(X)                                                                    \
    X(uint32_t) X(double) X(MaxLinesVector) X(Rect) X(String) X(PGWaveformVector) X(uint64_t) X(Bool32)

} // namespace zkvora
